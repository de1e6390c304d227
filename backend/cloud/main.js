'use strict';
// Cloud code: access rules of the game's classes and the functions incrementStats,
// getRandomPlayers and sendPush.

const { MatchAccess, seatedIds, aclFor, forbidden, requireUser, isId, master } = require('./access');
const { installUserSearch, publicUserFields } = require('./userSearch');

const statsCounters = ['wins', 'losses', 'draws', 'resigns', 'autoResigns'];
// Kept by the server: only incrementStats and the master key change them.
const serverKeptUserFields = [...statsCounters, 'isKickstarter'];
const randomPlayerPool = 100;
const randomPlayerCount = 10;
// The largest payload a push may carry, as push services allow.
const maxPushPayloadBytes = 4096;

function invalid(Parse, message) {
  return new Parse.Error(Parse.Error.VALIDATION_ERROR, message);
}

function installGameAccess(Parse, access) {
  // A match is open only to the users seated in it.
  Parse.Cloud.beforeSave('Games', request => {
    request.object.setACL(aclFor(Parse, seatedIds(request.object)));
  });

  Parse.Cloud.afterSave('Games', async request => {
    if (!request.original) return;
    const now = new Set(seatedIds(request.object));
    const left = seatedIds(request.original).filter(id => !now.has(id));
    await access.recordDepartures(request.object.id, left);
  });

  Parse.Cloud.afterDelete('Games', async request => {
    await access.recordDepartures(request.object.id, seatedIds(request.object));
  });

  // A chat is open to the players it lists; a chat that lists nobody keeps the readers it had.
  Parse.Cloud.beforeSave('InGameChat', request => {
    const players = request.object.get('players');
    const ids = Array.isArray(players) ? [...new Set(players.filter(isId))] : [];
    if (ids.length) {
      request.object.setACL(aclFor(Parse, ids));
    } else if (request.original) {
      request.object.setACL(request.original.getACL() || aclFor(Parse, []));
    } else {
      request.object.setACL(aclFor(Parse, request.user ? [request.user.id] : []));
    }
  });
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
}

function installIncrementStats(Parse, access) {
  Parse.Cloud.define('incrementStats', async request => {
    const caller = requireUser(Parse, request);
    const { objectId, propertyToIncrement, incrementTotalGames, incrementBy } = request.params;
    if (!isId(objectId)) throw invalid(Parse, 'objectId must name a user.');
    if (!statsCounters.includes(propertyToIncrement)) {
      throw invalid(Parse, `propertyToIncrement must be one of ${statsCounters.join(', ')}.`);
    }
    if (incrementBy !== 1) throw invalid(Parse, 'incrementBy must be 1.');
    if (incrementTotalGames !== undefined && typeof incrementTotalGames !== 'boolean') {
      throw invalid(Parse, 'incrementTotalGames must be true or false.');
    }
    if (!(await access.sharesMatch(caller, objectId))) {
      throw forbidden(Parse, 'You can only count the statistics of players who share a match with you.');
    }
    const user = await new Parse.Query(Parse.User).get(objectId, master);
    user.increment(propertyToIncrement, 1);
    if (incrementTotalGames) user.increment('totalGames', 1);
    await user.save(null, master);
    return { objectId, [propertyToIncrement]: user.get(propertyToIncrement), totalGames: user.get('totalGames') };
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

async function installationOwners(Parse, installationId) {
  const owners = await new Parse.Query(Parse.User).equalTo('devicePushId', installationId).select('objectId').limit(100).find(master);
  return owners.map(u => u.id);
}

function installSendPush(Parse, access, pushAdapter) {
  Parse.Cloud.define('sendPush', async request => {
    const caller = requireUser(Parse, request);
    const { where, data } = request.params;
    const query = installationQuery(Parse, where);
    if (!data || typeof data !== 'object' || Array.isArray(data)) throw invalid(Parse, 'data must be the push payload.');
    if (Buffer.byteLength(JSON.stringify(data)) > maxPushPayloadBytes) {
      throw invalid(Parse, `A push payload may hold at most ${maxPushPayloadBytes} bytes.`);
    }

    let allowed = false;
    for (const owner of await installationOwners(Parse, where.objectId)) {
      if (owner === caller || (await access.sharesMatch(caller, owner))) {
        allowed = true;
        break;
      }
    }
    if (!allowed) throw forbidden(Parse, 'You can only send pushes to players who share a match with you.');

    const installation = await query.first(master);
    if (!installation) return { delivered: 0 };
    const stored = Number.isInteger(installation.get('badge')) ? installation.get('badge') : 0;
    const badge = Number.isInteger(data.badge) && data.badge > 0 ? data.badge : stored + 1;
    installation.set('badge', badge);
    await installation.save(null, master);

    const results = await pushAdapter.send({ data: { ...data, badge } }, [installation.toJSON()]);
    return { delivered: results.filter(r => r.transmitted).length };
  });
}

// Installs every trigger and function; called once by the server at start.
module.exports = function installCloud(Parse, { settings, pushAdapter }) {
  const access = new MatchAccess(Parse, settings);
  installGameAccess(Parse, access);
  installUserRules(Parse, settings);
  installUserSearch(Parse);
  installIncrementStats(Parse, access);
  installGetRandomPlayers(Parse);
  installSendPush(Parse, access, pushAdapter);
};
