'use strict';
// Who sits in a match, and who has just left one.

const { playerIdFields } = require('../fields');

const master = { useMasterKey: true };

const isId = value => typeof value === 'string' && value.length > 0;

function seatedIds(game) {
  return [...new Set(playerIdFields.map(f => game.get(f)).filter(isId))];
}

function aclFor(Parse, ids) {
  const acl = new Parse.ACL();
  for (const id of ids) {
    acl.setReadAccess(id, true);
    acl.setWriteAccess(id, true);
  }
  return acl;
}

function forbidden(Parse, message) {
  return new Parse.Error(Parse.Error.OPERATION_FORBIDDEN, message);
}

function requireUser(Parse, request) {
  if (!request.user) throw new Parse.Error(Parse.Error.INVALID_SESSION_TOKEN, 'You must be logged in.');
  return request.user.id;
}

class MatchAccess {
  constructor(Parse, { departureGraceSeconds }) {
    this.Parse = Parse;
    this.graceMs = departureGraceSeconds * 1000;
  }

  // Records the players who left a match, so that their last pushes and counts still go out.
  async recordDepartures(matchId, userIds) {
    if (!userIds.length) return;
    const Departure = this.Parse.Object.extend('MatchDeparture');
    const now = new Date();
    await this.Parse.Object.saveAll(
      userIds.map(userId => new Departure({ matchId, userId, leftAt: now })),
      master
    );
  }

  // True when the user left that match within the grace.
  async leftRecently(userId, matchId) {
    const since = new Date(Date.now() - this.graceMs);
    const q = new this.Parse.Query('MatchDeparture')
      .equalTo('userId', userId)
      .equalTo('matchId', matchId)
      .greaterThan('leftAt', since);
    return Boolean(await q.first(master));
  }

  // The match with that id as stored, or none.
  async match(matchId) {
    if (!isId(matchId)) return undefined;
    return new this.Parse.Query('Games').equalTo('objectId', matchId).first(master);
  }

  // True when the user sits in the match now or left it within the grace.
  async seatedOrJustLeft(userId, matchId, match) {
    if (match && seatedIds(match).includes(userId)) return true;
    return this.leftRecently(userId, matchId);
  }
}

module.exports = { MatchAccess, seatedIds, aclFor, forbidden, requireUser, isId, master };
