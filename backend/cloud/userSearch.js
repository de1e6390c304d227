'use strict';
// What other users may see of a user, and the opponent search that works without
// revealing the private fields it names.

const { master } = require('./access');

// Everything another user may see of a user record.
const publicUserFields = [
  'objectId', 'username', 'createdAt', 'updatedAt',
  'deviceType', 'devicePushId', 'wantsChatMessages', 'wantsRandomOpponents', 'isKickstarter',
  'wins', 'losses', 'draws', 'resigns', 'autoResigns', 'totalGames',
];

// Never shown to another user and never queried by one directly.
const privateUserFields = [
  'email', 'emailArray', 'usernameArray', 'recentlyPlayed',
  'wantsEmails', 'wantsHomeMessage', 'version', 'repeatEmail', 'repeatPassword', 'emailVerified',
];

// The private fields that the opponent search may name; see rewriteClause.
const searchFields = new Set(['email', 'emailArray', 'usernameArray']);

// Most users that one searched term may stand for before the query's own limit applies.
const searchIdLimit = 100;

function mentionsSearchField(where) {
  if (!where || typeof where !== 'object') return false;
  return Object.entries(where).some(([key, value]) =>
    searchFields.has(key.split('.')[0]) ||
    (['$or', '$and', '$nor'].includes(key) && Array.isArray(value) && value.some(mentionsSearchField)));
}

// The texts that a constraint on a search field asks for: a plain text, or $in / $all of texts.
function searchedTexts(Parse, key, constraint) {
  const refuse = () => new Parse.Error(Parse.Error.OPERATION_FORBIDDEN, `This user is not allowed to query ${key} on class _User`);
  if (typeof constraint === 'string') return [constraint];
  if (!constraint || typeof constraint !== 'object' || Array.isArray(constraint)) throw refuse();
  const ops = Object.keys(constraint);
  if (ops.length !== 1 || !['$in', '$all', '$eq'].includes(ops[0])) throw refuse();
  const value = constraint[ops[0]];
  const texts = ops[0] === '$eq' ? [value] : value;
  if (!Array.isArray(texts) || !texts.every(t => typeof t === 'string')) throw refuse();
  return texts;
}

async function idsWhere(Parse, build) {
  const q = build(new Parse.Query(Parse.User)).select('objectId').limit(searchIdLimit);
  return (await q.find(master)).map(u => u.id);
}

// A username prefix (two characters at least, as the search arrays hold) or a whole e-mail address
// becomes the ids of the users it finds; a prefix of an e-mail address finds nobody, since answering
// it would let anyone read addresses one character at a time.
async function rewriteClause(Parse, key, constraint) {
  const texts = [...new Set(searchedTexts(Parse, key, constraint))];
  let ids = [];
  if (key === 'usernameArray') {
    for (const t of texts.filter(t => [...t].length >= 2)) {
      ids.push(...await idsWhere(Parse, q => q.startsWith('username', t)));
    }
  } else if (texts.length) {
    ids = await idsWhere(Parse, q => q.containedIn('email', texts));
  }
  return { objectId: { $in: [...new Set(ids)] } };
}

async function rewriteWhere(Parse, where) {
  const parts = [];
  for (const [key, value] of Object.entries(where)) {
    if (['$or', '$and', '$nor'].includes(key) && Array.isArray(value)) {
      parts.push({ [key]: await Promise.all(value.map(w => rewriteWhere(Parse, w))) });
    } else if (searchFields.has(key.split('.')[0])) {
      if (key.includes('.')) throw new Parse.Error(Parse.Error.OPERATION_FORBIDDEN, `This user is not allowed to query ${key} on class _User`);
      parts.push(await rewriteClause(Parse, key, value));
    } else {
      parts.push({ [key]: value });
    }
  }
  return parts.length === 1 ? parts[0] : { $and: parts };
}

// Installs the search rewrite and the field filter on the users class.
function installUserSearch(Parse) {
  Parse.Cloud.beforeFind(Parse.User, async request => {
    if (request.master) return undefined;
    const json = request.query.toJSON();
    if (!mentionsSearchField(json.where)) return undefined;
    const where = await rewriteWhere(Parse, json.where);
    return Parse.Query.fromJSON('_User', { ...json, where });
  });

  Parse.Cloud.afterFind(Parse.User, request => {
    if (request.master) return request.objects;
    const me = request.user && request.user.id;
    for (const user of request.objects) {
      if (user.id === me) continue;
      for (const key of Object.keys(user.attributes)) {
        if (!publicUserFields.includes(key)) user.unset(key);
      }
    }
    return request.objects;
  });
}

module.exports = { installUserSearch, publicUserFields, privateUserFields };
