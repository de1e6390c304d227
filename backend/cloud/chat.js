'use strict';
// The rules of a match's chat record ("InGameChat"): its players read and write it; a save only
// appends messages, each sent under the caller's own username and at most maxMessageBytes
// long, up to maxMessages; `players` holds the match's seated players (so nobody locks the
// others out) and nobody who is not in the match.

const { chatFields, chatMessageFields, parseKeptFields } = require('../fields');
const { checkContent, checkFieldNames, checkSize, byteSize } = require('./records');
const { seatedIds, aclFor, forbidden, isId, master } = require('./access');

const maxMessageBytes = 400;
const maxPlayers = 4;

function invalid(Parse, message) {
  return new Parse.Error(Parse.Error.VALIDATION_ERROR, message);
}

function listOf(value) {
  return Array.isArray(value) ? value : [];
}

// The JSON text of a value with every object's names sorted, so that equal values compare
// equal whatever order the database or the client gave their fields.
function canonical(value) {
  if (Array.isArray(value)) return `[${value.map(canonical).join(',')}]`;
  if (value && typeof value === 'object') {
    return `{${Object.keys(value).sort().map(k => `${JSON.stringify(k)}:${canonical(value[k])}`).join(',')}}`;
  }
  return JSON.stringify(value);
}

function sameJson(a, b) {
  return canonical(a) === canonical(b);
}

function checkMessage(Parse, message, sender) {
  if (!message || typeof message !== 'object' || Array.isArray(message)) throw invalid(Parse, 'A chat message is an object.');
  const extra = Object.keys(message).filter(k => !chatMessageFields.includes(k));
  if (extra.length) throw invalid(Parse, `A chat message has no field ${extra.join(', ')}.`);
  if (typeof message.unixTime !== 'number' || !Number.isFinite(message.unixTime)) throw invalid(Parse, 'unixTime is a number.');
  if (typeof message.messageText !== 'string') throw invalid(Parse, 'messageText is a text.');
  if (Buffer.byteLength(message.messageText) > maxMessageBytes) {
    throw invalid(Parse, `A chat message holds at most ${maxMessageBytes} bytes.`);
  }
  if (message.sender !== sender) throw forbidden(Parse, 'A chat message is sent under your own username.');
}

// The messages a save adds after the stored ones; throws when it changes or removes any.
function appendedMessages(Parse, before, after) {
  const old = listOf(before);
  const now = after === undefined ? old : after;
  if (!Array.isArray(now)) throw invalid(Parse, 'messages is a list.');
  if (now.length < old.length || !sameJson(now.slice(0, old.length), old)) {
    throw forbidden(Parse, 'Chat messages are only ever added.');
  }
  return now.slice(old.length);
}

async function matchOfChat(Parse, chatId) {
  if (!chatId) return undefined;
  return new Parse.Query('Games').equalTo('inGameChatObjectId', chatId).first(master);
}

// players: ids only, every player still seated in the match stays, and nobody new comes in
// but a seated player.
function checkPlayers(Parse, players, stored, match) {
  if (!Array.isArray(players) || !players.every(isId)) throw invalid(Parse, 'players is a list of user ids.');
  if (new Set(players).size > maxPlayers) throw invalid(Parse, `A chat has at most ${maxPlayers} players.`);
  if (!match) {
    if (stored && players.some(id => !stored.includes(id))) throw forbidden(Parse, "Only the match's players take part in its chat.");
    return;
  }
  const seated = seatedIds(match);
  const allowed = new Set([...seated, ...(stored || [])]);
  if (players.some(id => !allowed.has(id))) throw forbidden(Parse, "Only the match's players take part in its chat.");
  if (seated.some(id => !players.includes(id))) throw forbidden(Parse, "Every player of the match takes part in its chat.");
}

function installChatRules(Parse, { settings }) {
  const maxMessages = settings.maxChatMessages;

  Parse.Cloud.beforeSave('InGameChat', async request => {
    const chat = request.object;
    const before = request.original;
    if (!request.master) {
      if (!request.user) throw new Parse.Error(Parse.Error.INVALID_SESSION_TOKEN, 'You must be logged in.');
      checkFieldNames(Parse, chat, chatFields, parseKeptFields, 'InGameChat');
      for (const name of Object.keys(chatFields)) {
        if (chat.has(name)) checkContent(Parse, chat.get(name), name, settings.maxRecordDepth);
      }
      const sender = request.user.get('username');
      const added = appendedMessages(Parse, before && before.get('messages'), chat.get('messages'));
      for (const message of added) checkMessage(Parse, message, sender);
      if (listOf(chat.get('messages')).length > maxMessages) {
        throw invalid(Parse, `A chat holds at most ${maxMessages} messages.`);
      }
      const stored = before ? listOf(before.get('players')) : undefined;
      if (!before) {
        checkPlayers(Parse, listOf(chat.get('players')), undefined, undefined);
        if (!listOf(chat.get('players')).includes(request.user.id)) throw forbidden(Parse, 'A chat is made by one of its players.');
      } else if (chat.dirty('players') && !(listOf(chat.get('players')).length === 0)) {
        checkPlayers(Parse, chat.get('players'), stored, await matchOfChat(Parse, before.id));
      } else if (chat.dirty('players')) {
        // Found empty, the game writes the players again from the match: keep the readers.
        chat.set('players', stored);
      }
      checkSize(Parse, chat, settings.maxChatBytes, 'InGameChat');
      if (byteSize(added) > settings.maxChatBytes) throw invalid(Parse, 'Too much chat at once.');
    }
    const players = listOf(chat.get('players'));
    const ids = [...new Set(players.filter(isId))];
    if (ids.length) {
      chat.setACL(aclFor(Parse, ids));
    } else if (before) {
      chat.setACL(before.getACL() || aclFor(Parse, []));
    } else {
      chat.setACL(aclFor(Parse, request.user ? [request.user.id] : []));
    }
  });

  // The chat of a match stays as long as the backend keeps it.
  Parse.Cloud.beforeDelete('InGameChat', request => {
    if (!request.master) throw forbidden(Parse, 'A chat record is never deleted.');
  });
}

module.exports = { installChatRules, maxMessageBytes };
