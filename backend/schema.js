'use strict';
// The classes and fields that the game uses, created or completed at every start
// so that clients never need to create classes themselves.

const { gameFields, serverKeptGameFields, chatFields, playerIdFields } = require('./fields');

const signedIn = { requiresAuthentication: true };
const anyone = { '*': true };
const nobody = {};
// No client adds a column to any class: addField is for the master key only.
const seatedPlayersOnly = {
  find: signedIn,
  count: signedIn,
  get: signedIn,
  create: signedIn,
  update: signedIn,
  delete: signedIn,
  addField: nobody,
  protectedFields: {},
};
const masterOnly = {
  find: nobody,
  count: nobody,
  get: nobody,
  create: nobody,
  update: nobody,
  delete: nobody,
  addField: nobody,
  protectedFields: {},
};

const definitions = [
  {
    className: '_User',
    // Anyone signs up; everything else needs a session (the records' own ACLs guard writes).
    clp: {
      find: signedIn,
      count: signedIn,
      get: signedIn,
      create: anyone,
      update: anyone,
      delete: anyone,
      addField: nobody,
    },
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
  // and badge are built-in fields. Who may read and change one is checked per request (installations.js).
  {
    className: '_Installation',
    clp: { find: nobody, count: nobody, get: anyone, create: anyone, update: anyone, delete: anyone, addField: nobody },
    fields: {},
  },
  { className: '_Role', clp: masterOnly, fields: {} },
  {
    className: 'Games',
    clp: seatedPlayersOnly,
    fields: { ...gameFields, ...serverKeptGameFields },
    indexes: Object.fromEntries(playerIdFields.map(f => [`${f}_1`, { [f]: 1 }])),
  },
  {
    className: 'InGameChat',
    clp: seatedPlayersOnly,
    fields: chatFields,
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
  {
    // What the server saw happen to a match: who has saved it, whose removal it checked as an
    // expiry. The statistics are counted against it.
    className: 'MatchLedger',
    clp: masterOnly,
    fields: {
      matchId: 'String',
      writers: 'Array',
      expiredIds: 'Array',
    },
    unique: ['matchId'],
  },
  {
    // One line per counted statistic: "<match> <user> <kind>", unique, so each counts once.
    className: 'StatCount',
    clp: masterOnly,
    fields: { key: 'String' },
    unique: ['key'],
  },
];

// Creates missing classes and fields and sets the access rules; fields of another type are left alone.
async function ensureSchema(Parse, database, log) {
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
    if (def.unique) await database.adapter.ensureUniqueness(def.className, { fields: def.fields }, def.unique);
  }
}

module.exports = { ensureSchema, definitions, playerIdFields };
