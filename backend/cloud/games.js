'use strict';
// The rules of a match record ("Games"): who may read and change it, what it may hold, the
// stale-copy refusal, and expiry by the server's clock.
//
// - Access follows the seats (the four colour id fields) whatever the client sends.
// - `revision` is kept by the server: 0 at creation, one more at every update that lands. An
//   update carries the revision of the copy it was made from; another one is refused with
//   staleCopyCode, so a save from an old copy never erases a newer move.
// - `turnStartedAt` is kept by the server: set at creation and whenever the player to move
//   changes. Removing another player, or passing another player's turn, is allowed only once
//   the match's time to move (maxDays) has run out by the server's clock.
// - The players are fixed when the match is made: an update may clear ids, never add one.

const { gameFields, serverKeptGameFields, parseKeptFields, playerIdFields, colors, idFieldOf } = require('../fields');
const { checkContent, checkFieldNames, checkSize } = require('./records');
const { seatedIds, aclFor, forbidden, isId, master } = require('./access');

const staleCopyCode = 4090;
const staleCopyText = 'This match was changed by another player.';
const dayMs = 86400 * 1000;

// The colour seated by that user in the record, or none.
function colorOf(game, userId) {
  return colors.find(c => game.get(idFieldOf(c)) === userId);
}

function gamesOf(record) {
  const games = record.get('games');
  return games && typeof games === 'object' && !Array.isArray(games) ? games : {};
}

function currentColor(game) {
  return game && typeof game === 'object' ? game.currentPlayerColor : undefined;
}

// The keys of the games, present before and after, whose player to move changed.
function turnChanges(before, after) {
  const old = gamesOf(before);
  const now = gamesOf(after);
  return Object.keys(old).filter(k => Object.prototype.hasOwnProperty.call(now, k) && currentColor(old[k]) !== currentColor(now[k]));
}

// Milliseconds a player has to move, or Infinity when the match sets no limit.
function timeToMoveMs(record) {
  const days = record.get('maxDays');
  return typeof days === 'number' && Number.isFinite(days) && days > 0 ? days * dayMs : Infinity;
}

function turnStart(record) {
  const stamp = record.get('turnStartedAt');
  if (stamp instanceof Date) return stamp;
  return record.createdAt instanceof Date ? record.createdAt : new Date(0);
}

// True when the player to move of the stored record has run out of time by the server's clock.
function turnHasExpired(record, now) {
  const limit = timeToMoveMs(record);
  return limit !== Infinity && now.getTime() >= turnStart(record).getTime() + limit;
}

function storedRevision(record) {
  const r = record.get('revision');
  return Number.isInteger(r) ? r : 0;
}

// Moves the stored revision on from `from`, only if nobody has moved it since the copy was
// read: two saves of one copy cannot both land.
async function claimRevision(Parse, config, matchId, from) {
  const query = from === 0
    ? { objectId: matchId, $or: [{ revision: 0 }, { revision: { $exists: false } }] }
    : { objectId: matchId, revision: from };
  try {
    await config.database.update('Games', query, { revision: from + 1 }, {});
  } catch (error) {
    if (error && error.code === Parse.Error.OBJECT_NOT_FOUND) throw new Parse.Error(staleCopyCode, staleCopyText);
    throw error;
  }
}

function checkContentOf(Parse, record, settings) {
  checkFieldNames(Parse, record, gameFields, [...Object.keys(serverKeptGameFields), ...parseKeptFields], 'Games');
  for (const name of Object.keys(gameFields)) {
    if (record.has(name)) checkContent(Parse, record.get(name), name, settings.maxRecordDepth);
  }
  checkSize(Parse, record, settings.maxMatchBytes, 'Games');
}

// The seats an update clears of other players, checked against the expiry rule; returns their ids.
function checkSeatChanges(Parse, before, after, caller, now) {
  const had = seatedIds(before);
  const has = seatedIds(after);
  for (const f of playerIdFields) {
    const id = after.get(f);
    if (isId(id) && id !== before.get(f)) throw forbidden(Parse, "A match's players are fixed when it is made.");
  }
  const removed = had.filter(id => !has.includes(id) && id !== caller);
  if (!removed.length) return [];
  const toMove = new Set(Object.values(gamesOf(before)).map(currentColor));
  for (const id of removed) {
    if (!toMove.has(colorOf(before, id))) throw forbidden(Parse, 'Only a player whose time to move ran out can be removed.');
  }
  if (!turnHasExpired(before, now)) throw forbidden(Parse, 'The time to move has not run out yet.');
  return removed;
}

// Passing the turn of another seated player is an expiry too.
function checkTurnChanges(Parse, before, after, caller, now) {
  const changed = turnChanges(before, after);
  for (const key of changed) {
    const color = currentColor(gamesOf(before)[key]);
    const holder = colors.includes(color) ? before.get(idFieldOf(color)) : undefined;
    if (isId(holder) && holder !== caller && !turnHasExpired(before, now)) {
      throw forbidden(Parse, 'The time to move has not run out yet.');
    }
  }
  return changed.length > 0;
}

class MatchLedger {
  constructor(Parse) {
    this.Parse = Parse;
  }

  async find(matchId) {
    return new this.Parse.Query('MatchLedger').equalTo('matchId', matchId).first(master);
  }

  // Adds to the match's ledger atomically; one ledger per match (its matchId is unique), so
  // when two saves make it at once the second adds to the first's.
  async record(matchId, { writer, expiredIds = [] }) {
    const Ledger = this.Parse.Object.extend('MatchLedger');
    for (let attempt = 0; ; attempt++) {
      const ledger = (await this.find(matchId)) || new Ledger({ matchId, writers: [], expiredIds: [] });
      if (writer) ledger.addUnique('writers', writer);
      if (expiredIds.length) ledger.addAllUnique('expiredIds', expiredIds);
      try {
        await ledger.save(null, master);
        return;
      } catch (error) {
        if (attempt > 0 || !error || error.code !== this.Parse.Error.DUPLICATE_VALUE) throw error;
      }
    }
  }
}

function installGameRules(Parse, { access, settings }) {
  const ledger = new MatchLedger(Parse);

  Parse.Cloud.beforeSave('Games', async request => {
    const record = request.object;
    const before = request.original;
    if (!request.master) {
      const caller = request.user && request.user.id;
      if (!caller) throw new Parse.Error(Parse.Error.INVALID_SESSION_TOKEN, 'You must be logged in.');
      checkContentOf(Parse, record, settings);
      const now = new Date();
      if (!before) {
        if (!seatedIds(record).includes(caller)) throw forbidden(Parse, 'A match is made by one of its players.');
        record.set('revision', 0);
        record.set('turnStartedAt', now);
      } else {
        if (!record.dirty('revision') || !Number.isInteger(record.get('revision'))) {
          throw new Parse.Error(Parse.Error.VALIDATION_ERROR, 'An update names the revision of the copy it was made from.');
        }
        const base = storedRevision(before);
        if (record.get('revision') !== base) throw new Parse.Error(staleCopyCode, staleCopyText);
        const expired = checkSeatChanges(Parse, before, record, caller, now);
        const turnMoved = checkTurnChanges(Parse, before, record, caller, now);
        if (before.get('turnStartedAt')) record.set('turnStartedAt', before.get('turnStartedAt'));
        else if (record.dirty('turnStartedAt')) record.unset('turnStartedAt');
        if (turnMoved) record.set('turnStartedAt', now);
        await claimRevision(Parse, request.config, before.id, base);
        record.set('revision', base + 1);
        request.context.expiredIds = expired;
      }
    }
    record.setACL(aclFor(Parse, seatedIds(record)));
  });

  Parse.Cloud.afterSave('Games', async request => {
    const writer = request.master ? undefined : request.user && request.user.id;
    await ledger.record(request.object.id, { writer, expiredIds: request.context.expiredIds || [] });
    if (!request.original) return;
    const now = new Set(seatedIds(request.object));
    const left = seatedIds(request.original).filter(id => !now.has(id));
    await access.recordDepartures(request.object.id, left);
  });

  // A match is deleted by the last of its players to leave it.
  Parse.Cloud.beforeDelete('Games', request => {
    if (request.master) return;
    const seated = seatedIds(request.object);
    if (seated.length !== 1 || seated[0] !== (request.user && request.user.id)) {
      throw forbidden(Parse, 'A match is deleted only by its last player.');
    }
  });

  Parse.Cloud.afterDelete('Games', async request => {
    await access.recordDepartures(request.object.id, seatedIds(request.object));
  });

  return ledger;
}

module.exports = { installGameRules, staleCopyCode, staleCopyText, colorOf };
