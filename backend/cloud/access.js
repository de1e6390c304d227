'use strict';
// Who may read and change a match or a chat, and who counts as sharing a match.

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

function seatedQuery(Parse, userId) {
  return Parse.Query.or(...playerIdFields.map(f => new Parse.Query('Games').equalTo(f, userId)));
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

  async recentDepartures(userId) {
    const since = new Date(Date.now() - this.graceMs);
    const q = new this.Parse.Query('MatchDeparture')
      .equalTo('userId', userId)
      .greaterThan('leftAt', since)
      .limit(1000);
    return q.find(master);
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

  // True when a and b sit in one match now, or one of them left a match of the other's moments ago.
  async sharesMatch(a, b) {
    const { Parse } = this;
    if (!isId(a) || !isId(b)) return false;
    const together = a === b ? seatedQuery(Parse, a) : Parse.Query.and(seatedQuery(Parse, a), seatedQuery(Parse, b));
    if (await together.first(master)) return true;

    const pairs = a === b ? [[a, a]] : [[a, b], [b, a]];
    for (const [leaver, stayer] of pairs) {
      const departures = await this.recentDepartures(leaver);
      if (!departures.length) continue;
      if (leaver === stayer) return true;
      const matchIds = [...new Set(departures.map(d => d.get('matchId')))];
      const stillSeated = await Parse.Query.and(
        new Parse.Query('Games').containedIn('objectId', matchIds),
        seatedQuery(Parse, stayer)
      ).first(master);
      if (stillSeated) return true;
    }
    return false;
  }
}

module.exports = { MatchAccess, seatedIds, aclFor, forbidden, requireUser, isId, master };
