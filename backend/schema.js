'use strict';
// The classes and fields that the game uses, created or completed at every start
// so that clients never need to create classes themselves.

const signedIn = { requiresAuthentication: true };
const seatedPlayersOnly = {
  find: signedIn,
  count: signedIn,
  get: signedIn,
  create: signedIn,
  update: signedIn,
  delete: signedIn,
  addField: signedIn,
  protectedFields: {},
};
const masterOnly = {
  find: {},
  count: {},
  get: {},
  create: {},
  update: {},
  delete: {},
  addField: {},
  protectedFields: {},
};

const playerIdFields = ['bluePlayerObjectId', 'greenPlayerObjectId', 'redPlayerObjectId', 'yellowPlayerObjectId'];

const definitions = [
  {
    className: '_User',
    fields: {
      deviceType: 'String',
      devicePushId: 'String',
      version: 'String',
      wantsChatMessages: 'Boolean',
      wantsRandomOpponents: 'Boolean',
      wantsHomeMessage: 'Boolean',
      wantsEmails: 'Boolean',
      recentlyPlayed: 'Array',
      usernameArray: 'Array',
      emailArray: 'Array',
      isKickstarter: 'Boolean',
      wins: 'Number',
      losses: 'Number',
      draws: 'Number',
      resigns: 'Number',
      autoResigns: 'Number',
      totalGames: 'Number',
    },
  },
  // Installations need nothing extra: deviceType, deviceToken, channels, GCMSenderId, pushType
  // and badge are built-in fields.
  {
    className: 'Games',
    clp: seatedPlayersOnly,
    fields: {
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
    },
    indexes: Object.fromEntries(playerIdFields.map(f => [`${f}_1`, { [f]: 1 }])),
  },
  {
    className: 'InGameChat',
    clp: seatedPlayersOnly,
    fields: {
      messages: 'Array',
      players: 'Array',
      readByBlue: 'Boolean',
      readByGreen: 'Boolean',
      readByRed: 'Boolean',
      readByYellow: 'Boolean',
    },
  },
  {
    // Who left which match when: lets a player who just left still reach the others.
    className: 'MatchDeparture',
    clp: masterOnly,
    fields: {
      matchId: 'String',
      userId: 'String',
      leftAt: 'Date',
    },
    indexes: { userId_1: { userId: 1 }, matchId_1: { matchId: 1 } },
  },
];

// Creates missing classes and fields and sets the access rules; fields of another type are left alone.
async function ensureSchema(Parse, log) {
  const existing = new Map(
    (await Parse.Schema.all()).map(s => [s.className, s])
  );
  for (const def of definitions) {
    const current = existing.get(def.className);
    const schema = new Parse.Schema(def.className);
    let changes = 0;
    for (const [name, type] of Object.entries(def.fields)) {
      const have = current && current.fields[name];
      if (!have) {
        schema.addField(name, type);
        changes++;
      } else if (have.type !== type) {
        log(`schema: ${def.className}.${name} is ${have.type}, expected ${type}; left as it is`);
      }
    }
    if (def.clp) {
      schema.setCLP(def.clp);
      changes++;
    }
    if (!current) {
      for (const [name, index] of Object.entries(def.indexes || {})) schema.addIndex(name, index);
      await schema.save();
    } else if (changes) {
      await schema.update();
    }
  }
}

module.exports = { ensureSchema, definitions, playerIdFields };
