'use strict';
// Cloud code: access rules of the game's classes and the functions incrementStats,
// getRandomPlayers and sendPush.

const { MatchAccess, seatedIds, forbidden, requireUser, isId, master } = require('./access');
const { installChatRules } = require('./chat');
const { InstallationOwners } = require('./installations');
const { checkedUsername } = require('./usernames');
const { installUserSearch, publicUserFields } = require('./userSearch');
const { installGameRules } = require('./games');
const { installIncrementStats, statsCounters } = require('./stats');

// Kept by the server: only incrementStats and the master key change them.
const serverKeptUserFields = [...statsCounters, 'isKickstarter'];
const randomPlayerPool = 100;
const randomPlayerCount = 10;
// The largest payload a push may carry, as push services allow.
const maxPushPayloadBytes = 4096;

function invalid(Parse, message) {
  return new Parse.Error(Parse.Error.VALIDATION_ERROR, message);
}

function installUserRules(Parse, settings) {
  Parse.Cloud.beforeSave(Parse.User, request => {
    const user = request.object;
    if (!request.master) {
      for (const field of serverKeptUserFields) {
        if (!user.dirty(field)) continue;
        const before = request.original ? request.original.get(field) : undefined;
        if (user.get(field) !== before) throw forbidden(Parse, `${field} is kept by the server.`);
      }
    }
    if (user.dirty('username')) user.set('username', checkedUsername(Parse, user.get('username')));
    // The form's repeat fields never reach the database: one of them is a password.
    for (const field of ['repeatPassword', 'repeatEmail']) {
      if (user.has(field)) user.unset(field);
    }
    // The shared address of accounts without e-mail is not an address: store none, so that
    // any number of such accounts can exist.
    const placeholder = settings.noEmailPlaceholderAddress;
    const email = user.get('email');
    if (placeholder && typeof email === 'string' && email.trim().toLowerCase() === placeholder.toLowerCase()) {
      user.unset('email');
    }
  });

  // At most resetMailsPerAddress reset mails to one address per resetMailWindow.
  const sentAt = new Map();
  Parse.Cloud.beforePasswordResetRequest(request => {
    const address = String(request.object.get('email') || '').toLowerCase();
    const now = Date.now();
    const recent = (sentAt.get(address) || []).filter(t => now - t < settings.resetMailWindowMs);
    if (recent.length >= settings.resetMailsPerAddress) {
      throw new Parse.Error(Parse.Error.CONNECTION_FAILED, 'Too many password reset mails to this address; try again later.');
    }
    recent.push(now);
    sentAt.set(address, recent);
  });
}

function installGetRandomPlayers(Parse) {
  Parse.Cloud.define('getRandomPlayers', async request => {
    const caller = requireUser(Parse, request);
    const pool = await new Parse.Query(Parse.User)
      .equalTo('wantsRandomOpponents', true)
      .notEqualTo('objectId', caller)
      .descending('updatedAt')
      .limit(randomPlayerPool)
      .select(...publicUserFields)
      .find(master);
    for (let i = pool.length - 1; i > 0; i--) {
      const j = Math.floor(Math.random() * (i + 1));
      [pool[i], pool[j]] = [pool[j], pool[i]];
    }
    return pool.slice(0, randomPlayerCount).map(user => {
      const record = { objectId: user.id };
      for (const field of publicUserFields) {
        const value = field === 'createdAt' || field === 'updatedAt' ? user[field] && user[field].toISOString() : user.get(field);
        if (field !== 'objectId' && value !== undefined) record[field] = value;
      }
      return record;
    });
  });
}

// The push's address as the client gives it: one installation, optionally narrowed by channel and type.
function installationQuery(Parse, where) {
  if (!where || typeof where !== 'object' || Array.isArray(where)) throw invalid(Parse, 'where must address one installation.');
  const unknown = Object.keys(where).filter(k => !['objectId', 'channels', 'deviceType'].includes(k));
  if (unknown.length) throw invalid(Parse, `A push cannot be addressed by ${unknown.join(', ')}.`);
  if (!isId(where.objectId)) throw invalid(Parse, 'where.objectId must name an installation.');
  const q = new Parse.Query(Parse.Installation).equalTo('objectId', where.objectId).exists('deviceToken');
  if (where.channels !== undefined) {
    if (typeof where.channels !== 'string') throw invalid(Parse, 'where.channels must be a channel name.');
    q.containsAll('channels', [where.channels]);
  }
  if (where.deviceType !== undefined) {
    if (typeof where.deviceType !== 'string') throw invalid(Parse, 'where.deviceType must be a device type.');
    q.equalTo('deviceType', where.deviceType);
  }
  return q;
}

// The match a push names: its custom.matchObjectId.
function pushedMatchId(data) {
  const custom = data && data.custom;
  return custom && typeof custom === 'object' && isId(custom.matchObjectId) ? custom.matchObjectId : undefined;
}

function installSendPush(Parse, access, pushAdapter) {
  const owners = new InstallationOwners(Parse);
  Parse.Cloud.define('sendPush', async request => {
    const caller = requireUser(Parse, request);
    const { where, data } = request.params;
    const query = installationQuery(Parse, where);
    if (!data || typeof data !== 'object' || Array.isArray(data)) throw invalid(Parse, 'data must be the push payload.');
    if (Buffer.byteLength(JSON.stringify(data)) > maxPushPayloadBytes) {
      throw invalid(Parse, `A push payload may hold at most ${maxPushPayloadBytes} bytes.`);
    }
    const matchId = pushedMatchId(data);
    if (!matchId) throw invalid(Parse, 'A push names its match in custom.matchObjectId.');

    // The recipient is the user the installation belongs to, by the sessions it was used in;
    // both the recipient and the caller sit in the match (the caller may have just left it).
    const refusal = 'You can only send pushes to the players of a match you play in.';
    const target = await owners.byId(where.objectId);
    const owner = target ? await owners.ownerOf(target.get('installationId')) : undefined;
    if (!owner) throw forbidden(Parse, refusal);
    const match = await access.match(matchId);
    if (!match || !seatedIds(match).includes(owner)) throw forbidden(Parse, refusal);
    if (!(await access.seatedOrJustLeft(caller, matchId, match))) throw forbidden(Parse, refusal);

    const installation = await query.first(master);
    if (!installation) return { delivered: 0 };
    // The badge is the server's count: whatever the caller sent is replaced.
    const stored = Number.isInteger(installation.get('badge')) ? installation.get('badge') : 0;
    const badge = stored + 1;
    installation.set('badge', badge);
    await installation.save(null, master);

    const results = await pushAdapter.send({ data: { ...data, badge } }, [installation.toJSON()]);
    return { delivered: results.filter(r => r.transmitted).length };
  });
}

// Installs every trigger and function; called once by the server at start.
module.exports = function installCloud(Parse, { settings, pushAdapter }) {
  const access = new MatchAccess(Parse, settings);
  const ledger = installGameRules(Parse, { access, settings });
  installChatRules(Parse, { settings });
  installUserRules(Parse, settings);
  installUserSearch(Parse);
  installIncrementStats(Parse, { access, ledger });
  installGetRandomPlayers(Parse);
  installSendPush(Parse, access, pushAdapter);
};
