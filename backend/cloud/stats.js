'use strict';
// incrementStats: one counter of one user grows by one, checked against the match it is
// counted for (matchObjectId), and at most once per user per match:
// - wins, losses, draws: the match is over, the counted user is seated in it at its end, the
//   counter agrees with the match's winners, and at least two of its players have saved it;
// - resigns: the caller's own, for a match the caller has just left;
// - autoResigns: for a player whose removal the server checked as an expiry.
// The caller sits in the match or has just left it.

const { forbidden, requireUser, isId, master, seatedIds } = require('./access');

const statsCounters = ['wins', 'losses', 'draws', 'resigns', 'autoResigns'];
const resultCounters = ['wins', 'losses', 'draws'];

function invalid(Parse, message) {
  return new Parse.Error(Parse.Error.VALIDATION_ERROR, message);
}

function checkParams(Parse, params) {
  const { objectId, propertyToIncrement, incrementTotalGames, incrementBy, matchObjectId } = params;
  if (!isId(objectId)) throw invalid(Parse, 'objectId must name a user.');
  if (!statsCounters.includes(propertyToIncrement)) {
    throw invalid(Parse, `propertyToIncrement must be one of ${statsCounters.join(', ')}.`);
  }
  if (incrementBy !== 1) throw invalid(Parse, 'incrementBy must be 1.');
  if (incrementTotalGames !== undefined && typeof incrementTotalGames !== 'boolean') {
    throw invalid(Parse, 'incrementTotalGames must be true or false.');
  }
  if (!isId(matchObjectId)) throw invalid(Parse, 'matchObjectId must name the match the statistic is counted for.');
}

// The result counter that the match's winners give the user, or none when the match is not over.
function resultFor(match, username) {
  if (match.get('matchOver') !== true) return undefined;
  const winners = Array.isArray(match.get('winners')) ? match.get('winners') : [];
  if (!winners.includes(username)) return 'losses';
  return winners.length === 1 ? 'wins' : 'draws';
}

async function checkAgainstMatch(Parse, { access, ledger }, caller, params) {
  const { objectId, propertyToIncrement: counter, matchObjectId } = params;
  const match = await access.match(matchObjectId);
  if (!(await access.seatedOrJustLeft(caller, matchObjectId, match))) {
    throw forbidden(Parse, 'You can only count the statistics of a match you play in.');
  }
  if (counter === 'resigns') {
    if (objectId !== caller || !(await access.leftRecently(caller, matchObjectId))) {
      throw forbidden(Parse, 'A resignation is counted by the player who has just left the match.');
    }
    return;
  }
  const record = await ledger.find(matchObjectId);
  if (counter === 'autoResigns') {
    if (!record || !(record.get('expiredIds') || []).includes(objectId)) {
      throw forbidden(Parse, 'Only a player removed for running out of time is counted so.');
    }
    return;
  }
  if (!match || !seatedIds(match).includes(objectId)) {
    throw forbidden(Parse, 'A result is counted only for a player seated in the match at its end.');
  }
  const user = await new Parse.Query(Parse.User).select('username').get(objectId, master);
  const result = resultFor(match, user.get('username'));
  if (result === undefined) throw forbidden(Parse, 'A result is counted only for a finished match.');
  if ((record ? record.get('writers') || [] : []).length < 2) {
    throw forbidden(Parse, 'A result is counted only for a match that its players have played.');
  }
  if (result !== counter) throw forbidden(Parse, `The match's winners make this player's result ${result}.`);
}

// Notes the count; throws when it was made before.
async function countOnce(Parse, matchId, userId, counter) {
  const kind = resultCounters.includes(counter) ? 'result' : counter;
  const StatCount = Parse.Object.extend('StatCount');
  try {
    await new StatCount({ key: `${matchId} ${userId} ${kind}` }).save(null, master);
  } catch (error) {
    if (error && error.code === Parse.Error.DUPLICATE_VALUE) {
      throw forbidden(Parse, 'This statistic was already counted for this match.');
    }
    throw error;
  }
}

function installIncrementStats(Parse, rules) {
  Parse.Cloud.define('incrementStats', async request => {
    const caller = requireUser(Parse, request);
    const params = request.params;
    checkParams(Parse, params);
    await checkAgainstMatch(Parse, rules, caller, params);
    await countOnce(Parse, params.matchObjectId, params.objectId, params.propertyToIncrement);
    const user = await new Parse.Query(Parse.User).get(params.objectId, master);
    user.increment(params.propertyToIncrement, 1);
    if (params.incrementTotalGames) user.increment('totalGames', 1);
    await user.save(null, master);
    return { objectId: params.objectId, [params.propertyToIncrement]: user.get(params.propertyToIncrement), totalGames: user.get('totalGames') };
  });
}

module.exports = { installIncrementStats, statsCounters };
