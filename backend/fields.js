'use strict';
// The game's fields of its two shared classes, in one place: the schema is made from these
// lists and the save rules accept nothing else. A new field of a match or a chat is added here.

// What the game writes into a match ("Games").
const gameFields = {
  matchCreated: 'Number',
  lastSaved: 'Number',
  boardSize: 'Number',
  maxGuesses: 'Number',
  maxDays: 'Number',
  matchOver: 'Boolean',
  challengesSent: 'Boolean',
  matchType: 'String',
  matchCreatorUsername: 'String',
  gameNumberInProgress: 'Number',
  previousMoveWasMadeInGameNo: 'Number',
  winners: 'Array',
  inGameChatObjectId: 'String',
  bluePlayerObjectId: 'String',
  greenPlayerObjectId: 'String',
  redPlayerObjectId: 'String',
  yellowPlayerObjectId: 'String',
  pushMessage: 'String',
  recentlyPlayedTileKeyArrayWithAnimationIndex: 'Object',
  recentlyPlayedWordScoringZone: 'String',
  players: 'Object',
  games: 'Object',
  lastMoveKind: 'String',
};

// What the server keeps on a match: a client sends them back with its copy and the server
// puts its own values in their place. `revision` is the exception on the way in: it names the
// copy an update was made from (see games.js).
const serverKeptGameFields = {
  revision: 'Number',
  turnStartedAt: 'Date',
};

// What the game writes into a chat ("InGameChat").
const chatFields = {
  messages: 'Array',
  players: 'Array',
  readByBlue: 'Boolean',
  readByGreen: 'Boolean',
  readByRed: 'Boolean',
  readByYellow: 'Boolean',
};

// The fields of one chat message.
const chatMessageFields = ['unixTime', 'sender', 'messageText'];

// Set by Parse Server itself on every object; sent back with a fetched copy and ignored.
const parseKeptFields = ['objectId', 'createdAt', 'updatedAt', 'ACL'];

const playerIdFields = ['bluePlayerObjectId', 'greenPlayerObjectId', 'redPlayerObjectId', 'yellowPlayerObjectId'];

const colors = ['Red', 'Yellow', 'Blue', 'Green'];

// The seat's colour field of a colour: "Blue" -> "bluePlayerObjectId".
const idFieldOf = color => `${color.charAt(0).toLowerCase()}${color.slice(1)}PlayerObjectId`;

module.exports = {
  gameFields,
  serverKeptGameFields,
  chatFields,
  chatMessageFields,
  parseKeptFields,
  playerIdFields,
  colors,
  idFieldOf,
};
