'use strict';
// Checks shared by the rules of the game's records: names a client may use inside a record,
// how deep it may nest, and how large it may grow.

// Refused anywhere inside a record: a session token planted for another player's client to
// adopt, and names that Parse or the database treat as their own.
function badName(name) {
  return name === 'sessionToken' || name.startsWith('_') || name.startsWith('$') || name.includes('\0');
}

// Throws unless every name and text inside value is one a record may hold, at most maxDepth deep.
function checkContent(Parse, value, where, maxDepth, depth = 0) {
  if (depth > maxDepth) {
    throw new Parse.Error(Parse.Error.INVALID_JSON, `${where} nests deeper than ${maxDepth} levels.`);
  }
  if (typeof value === 'string') {
    if (value.includes('\0')) throw new Parse.Error(Parse.Error.INVALID_JSON, `${where} holds a NUL character.`);
    return;
  }
  if (!value || typeof value !== 'object') return;
  if (Array.isArray(value)) {
    value.forEach((item, i) => checkContent(Parse, item, `${where}[${i}]`, maxDepth, depth + 1));
    return;
  }
  for (const [name, item] of Object.entries(value)) {
    if (badName(name)) throw new Parse.Error(Parse.Error.INVALID_KEY_NAME, `${where} may not hold a field named "${name}".`);
    checkContent(Parse, item, `${where}.${name}`, maxDepth, depth + 1);
  }
}

// The fields a client sent in this save (dotted names by their first part).
function sentFields(object) {
  return [...new Set(object.dirtyKeys().map(k => k.split('.')[0]))];
}

// Throws unless every field sent is one the class holds; the server's own fields are dealt
// with by the caller.
function checkFieldNames(Parse, object, allowed, serverKept, className) {
  for (const name of sentFields(object)) {
    if (serverKept.includes(name)) continue;
    if (badName(name) || !Object.prototype.hasOwnProperty.call(allowed, name)) {
      throw new Parse.Error(Parse.Error.INVALID_KEY_NAME, `${className} has no field "${name}".`);
    }
  }
}

function byteSize(value) {
  return Buffer.byteLength(JSON.stringify(value));
}

// Throws when the record as it would be stored is larger than maxBytes.
function checkSize(Parse, object, maxBytes, className) {
  const size = byteSize(object.toJSON());
  if (size > maxBytes) {
    throw new Parse.Error(Parse.Error.OBJECT_TOO_LARGE, `A ${className} record may hold at most ${maxBytes} bytes (this one ${size}).`);
  }
}

module.exports = { badName, checkContent, checkFieldNames, checkSize, sentFields, byteSize };
