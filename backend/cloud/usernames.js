'use strict';
// Usernames as the game writes them: lower case and without spaces. Control characters
// (line breaks among them) and invisible format characters, such as the bidirectional
// controls that make a name read differently from what it is, are refused.

const refusedCharacters = /[\p{Cc}\p{Cf}\u2028\u2029]/u;

function normaliseUsername(name) {
  return name.replace(/ /g, '').toLowerCase();
}

// The stored form of a username, or throws with a message.
function checkedUsername(Parse, name) {
  if (typeof name !== 'string') throw new Parse.Error(Parse.Error.USERNAME_MISSING, 'A username is a text.');
  const normal = normaliseUsername(name);
  if (refusedCharacters.test(normal)) {
    throw new Parse.Error(Parse.Error.VALIDATION_ERROR, 'A username may not hold line breaks, control or direction characters.');
  }
  if (!normal) throw new Parse.Error(Parse.Error.USERNAME_MISSING, 'A username is required.');
  return normal;
}

module.exports = { normaliseUsername, checkedUsername };
