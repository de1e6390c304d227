'use strict';
// The local Parse Server that the game talks to, on loopback only, mounted at /parse.
// Started by scripts/backend, which passes every setting through the environment.

// Parse Server's default logger would otherwise make ./logs at load time: the console is the log.
process.env.PARSE_SERVER_LOGS_FOLDER = 'null';

const path = require('path');
const express = require('express');
const { ParseServer } = require('parse-server');
const { FilePushAdapter } = require('./adapters/FilePushAdapter');
const { FileMailAdapter } = require('./adapters/FileMailAdapter');
const { ensureSchema } = require('./schema');
const { privateUserFields } = require('./cloud/userSearch');
const installCloud = require('./cloud/main');
const { installationGuard } = require('./cloud/installations');
const { requestChecks } = require('./cloud/requests');

const host = '127.0.0.1';
const mountPath = '/parse';

function setting(name, fallback) {
  const value = process.env[name];
  if (value !== undefined && value !== '') return value;
  if (fallback === undefined) {
    console.error(`server: the setting ${name} is missing`);
    process.exit(2);
  }
  return fallback;
}

// The Postgres adapter cannot match the channels array against a plain text, which is how
// pushes are addressed: such a push would be marked failed and never reach the adapter.
function addressChannelsByContains(req, res, next) {
  const where = req.body && req.body.where;
  if (where && typeof where === 'object' && typeof where.channels === 'string') {
    where.channels = { $all: [where.channels] };
  }
  next();
}

// "count/seconds" from a setting: at most count requests per that many seconds.
function rate(name, fallback) {
  const text = setting(name, fallback);
  const m = /^(\d+)\/(\d+)$/.exec(text);
  if (!m) {
    console.error(`server: the setting ${name} is not count/seconds: ${text}`);
    process.exit(2);
  }
  return { requestCount: Number(m[1]), requestTimeWindow: Number(m[2]) * 1000 };
}

// The routes a client may use at all; everything else (schemas, roles, files, batches,
// sessions, aggregates, hooks, push without the function, …) is for the master key only.
const clientRoutes = [
  'classes/(Games|InGameChat)(/[A-Za-z0-9]+)?',
  'users(/[A-Za-z0-9]+)?', 'users/me', 'login', 'logout', 'requestPasswordReset',
  'installations(/[A-Za-z0-9]+)?', 'events/[A-Za-z0-9_]+', 'config',
  'functions/(incrementStats|getRandomPlayers|sendPush)', 'health',
];

// Requests from web pages (they carry an Origin) are refused: the game is no web page.
function refuseCrossOrigin(req, res, next) {
  if (req.headers.origin !== undefined) {
    res.status(403).json({ code: 119, error: 'Cross-origin requests are refused.' });
    return;
  }
  next();
}

// Runs every check of ours, in turn, inside Parse's request handling.
function chain(...steps) {
  return (req, res, next) => {
    let i = 0;
    const step = error => {
      if (error || i === steps.length) return next(error);
      const current = steps[i++];
      return current(req, res, step);
    };
    step();
  };
}

function log(message) {
  console.log(`${new Date().toISOString()} ${message}`);
}

async function main() {
  const dataDir = setting('WD_BACKEND_DATA');
  const port = Number(setting('WD_BACKEND_PORT', '1337'));
  const serverURL = `http://${host}:${port}${mountPath}`;
  const settings = {
    noEmailPlaceholderAddress: setting('WD_NO_EMAIL_PLACEHOLDER_ADDRESS', ''),
    departureGraceSeconds: Number(setting('WD_DEPARTURE_GRACE_SECONDS', '600')),
    maxMatchBytes: Number(setting('WD_MAX_MATCH_BYTES', '524288')),
    maxChatBytes: Number(setting('WD_MAX_CHAT_BYTES', '524288')),
    maxRecordDepth: Number(setting('WD_MAX_RECORD_DEPTH', '12')),
    maxChatMessages: Number(setting('WD_MAX_CHAT_MESSAGES', '500')),
    resetMailsPerAddress: rate('WD_RESET_MAILS_PER_ADDRESS', '3/3600').requestCount,
    resetMailWindowMs: rate('WD_RESET_MAILS_PER_ADDRESS', '3/3600').requestTimeWindow,
  };
  // Per IP for what comes before a login, per user after it. Loopback callers count too
  // (every client here is one).
  const limit = (path, methods, zone, value) => ({
    requestPath: path, requestMethods: methods, zone, includeInternalRequests: true,
    errorResponseMessage: 'Too many requests; try again later.', ...value,
  });
  const rateLimit = [
    limit('/login', ['GET', 'POST'], 'ip', rate('WD_RATE_LOGIN', '600/60')),
    limit('/users', ['POST'], 'ip', rate('WD_RATE_SIGNUP', '2000/600')),
    limit('/requestPasswordReset', ['POST'], 'ip', rate('WD_RATE_PASSWORD_RESET', '100/600')),
    limit('/functions/sendPush', ['POST'], 'user', rate('WD_RATE_PUSH', '60/60')),
    limit('/functions/:name', ['POST'], 'user', rate('WD_RATE_FUNCTIONS', '120/60')),
    limit('/classes/Games', ['POST'], 'user', rate('WD_RATE_MATCH_CREATION', '20/600')),
    limit('/classes/InGameChat', ['POST'], 'user', rate('WD_RATE_MATCH_CREATION', '20/600')),
  ];
  const pushAdapter = new FilePushAdapter({ pushDir: setting('WD_PUSH_DIR', path.join(dataDir, 'push')), log });
  const mailAdapter = new FileMailAdapter({
    mailDir: setting('WD_MAIL_DIR', path.join(dataDir, 'mail')),
    from: setting('WD_MAIL_FROM', 'Wendrake <no-reply@wendrake.invalid>'),
  });

  let parse = null;
  const api = new ParseServer({
    appId: setting('WD_PARSE_APP_ID'),
    restAPIKey: setting('WD_PARSE_API_KEY'),
    masterKey: setting('WD_PARSE_MASTER_KEY'),
    masterKeyIps: ['127.0.0.1', '::1'],
    maintenanceKeyIps: ['127.0.0.1', '::1'],
    databaseURI: setting('WD_BACKEND_DATABASE_URI'),
    serverURL,
    publicServerURL: serverURL,
    mountPath,
    appName: 'Wendrake',
    cloud: Parse => {
      parse = Parse;
      installCloud(Parse, { settings, pushAdapter });
    },
    push: { adapter: pushAdapter },
    emailAdapter: mailAdapter,
    verifyUserEmails: false,
    allowClientClassCreation: false,
    routeAllowList: clientRoutes,
    rateLimit,
    accountLockout: {
      threshold: Number(setting('WD_LOCKOUT_THRESHOLD', '10')),
      duration: Number(setting('WD_LOCKOUT_MINUTES', '5')),
      unlockOnPasswordReset: true,
    },
    maxUploadSize: setting('WD_MAX_REQUEST_SIZE', '1mb'),
    // No web page is ever allowed: this origin does not exist.
    allowOrigin: ['https://wendrake.invalid'],
    requestContextMiddleware: chain(requestChecks(), installationGuard(() => parse)),
    enableAnonymousUsers: false,
    // Other players find a user by name; what they may see of the record is narrowed below.
    enforcePrivateUsers: false,
    protectedFields: { _User: { '*': privateUserFields } },
    // Trigger inputs only at verbose level, which the log leaves out.
    logsFolder: null,
    // Trigger and function inputs (a refused sign-up's holds its password) only at verbose
    // level, which the log leaves out; the error itself is logged by the router.
    logLevels: {
      triggerAfter: 'verbose', triggerBeforeSuccess: 'verbose', triggerBeforeError: 'verbose',
      cloudFunctionSuccess: 'verbose', cloudFunctionError: 'verbose',
    },
    mountGraphQL: false,
    // Today's behaviour, stated so that the coming changes of default stay silent.
    pages: { encodePageParamHeaders: true },
    readOnlyMasterKeyIps: ['127.0.0.1', '::1'],
    requestComplexity: {
      includeDepth: 10, includeCount: 100, subqueryDepth: 10, queryDepth: 10,
      graphQLDepth: 20, graphQLFields: 200, batchRequestLimit: 100,
    },
    protectedFieldsOwnerExempt: true,
    protectedFieldsTriggerExempt: true,
    protectedFieldsSaveResponseExempt: true,
    installation: { duplicateDeviceTokenActionEnforceAuth: true },
    allowAggregationForReadOnlyMasterKey: false,
    fileUpload: { allowedFileUrlDomains: [] },
  });
  await api.start();

  // The health check answers only once the classes exist, so nobody starts too early.
  let ready = false;
  const app = express();
  app.disable('x-powered-by');
  app.use(refuseCrossOrigin);
  app.use(`${mountPath}/health`, (req, res, next) => {
    if (ready) return next();
    res.status(503).json({ status: 'starting' });
  });
  app.post(`${mountPath}/push`, express.json({ type: '*/*', limit: '1mb' }), addressChannelsByContains);
  app.use(mountPath, api.app);
  const server = app.listen(port, host);
  // A request whose address or headers are too long (a query listing thousands of names) is
  // answered like any other bad input, with a message.
  server.on('clientError', (error, socket) => {
    if (!socket.writable) return socket.destroy();
    const tooLong = error && error.code === 'HPE_HEADER_OVERFLOW';
    const status = tooLong ? '431 Request Header Fields Too Large' : '400 Bad Request';
    const body = JSON.stringify({ code: 107, error: tooLong ? 'The request\'s address or headers are too long.' : 'The request is malformed.' });
    socket.end(`HTTP/1.1 ${status}\r\nContent-Type: application/json\r\nContent-Length: ${Buffer.byteLength(body)}\r\nConnection: close\r\n\r\n${body}`);
  });
  await new Promise((resolve, reject) => {
    server.once('listening', resolve);
    server.once('error', reject);
  });
  await ensureSchema(parse, api.config.databaseController, log);
  ready = true;
  log(`server: listening on ${serverURL}`);

  let stopping = false;
  const stop = async signal => {
    if (stopping) return;
    stopping = true;
    log(`server: ${signal}, stopping`);
    server.close();
    server.closeAllConnections();
    try {
      await api.config.databaseController.adapter.handleShutdown();
    } catch (e) {
      log(`server: closing the database failed: ${e.message}`);
    }
    process.exit(0);
  };
  process.on('SIGTERM', () => stop('SIGTERM'));
  process.on('SIGINT', () => stop('SIGINT'));
}

main().catch(error => {
  console.error(`server: failed to start: ${error && error.stack ? error.stack : error}`);
  process.exit(1);
});
