'use strict';
// Installations belong to the device that made them and to the user logged in on it.
//
// The device sends Parse's installation-id header (X-Parse-Installation-Id) on every request;
// Parse Server records it on the session at login and sign-up. The installation whose
// installationId is a live session's belongs to that session's user (the newest such session);
// logout ends the session and so unties it. An installation is read and changed only with its
// own installation id, and, while it belongs to a user, only by that user.

const { master } = require('./access');

// What an installation id header may look like: a UUID, or any plain token of that kind.
const installationIdForm = /^[A-Za-z0-9-]{1,64}$/;

class InstallationOwners {
  constructor(Parse) {
    this.Parse = Parse;
  }

  // The user id that the installation id belongs to now, or none.
  async ownerOf(installationId) {
    if (typeof installationId !== 'string' || !installationId) return undefined;
    const session = await new this.Parse.Query('_Session')
      .equalTo('installationId', installationId.toLowerCase())
      .greaterThan('expiresAt', new Date())
      .descending('createdAt')
      .first(master);
    const user = session && session.get('user');
    return user ? user.id : undefined;
  }

  async byId(objectId) {
    if (typeof objectId !== 'string' || !objectId) return undefined;
    return new this.Parse.Query(this.Parse.Installation).equalTo('objectId', objectId).first(master);
  }

  // True when another device's installation holds that device token.
  async tokenTakenByAnother(deviceToken, installationId) {
    if (typeof deviceToken !== 'string' || !deviceToken) return false;
    const { Query, Installation } = this.Parse;
    const other = await Query.and(
      new Query(Installation).equalTo('deviceToken', deviceToken),
      Query.or(new Query(Installation).notEqualTo('installationId', installationId),
        new Query(Installation).doesNotExist('installationId'))
    ).first(master);
    return Boolean(other);
  }
}

function refuse(res, status, code, error) {
  res.status(status).json({ code, error });
}

// The request's installation id header, checked and lower-cased (as Parse stores installations),
// so that sessions record it in the same form.
function normaliseInstallationId(req, res) {
  const id = req.info && req.info.installationId;
  if (id === undefined || id === null || id === '') return true;
  if (typeof id !== 'string' || !installationIdForm.test(id)) {
    refuse(res, 400, 135, 'The installation id header is not an installation id.');
    return false;
  }
  req.info.installationId = id.toLowerCase();
  if (req.auth) req.auth.installationId = req.info.installationId;
  return true;
}

// Express middleware run after Parse has read the headers and the session, before it routes:
// what a non-master caller may do with installations.
// getParse gives the server's Parse once cloud code is installed.
function installationGuard(getParse) {
  const onlyOwnDevice = 'An installation is read and changed only on its own device.';
  let owners;
  return async (req, res, next) => {
    try {
      const Parse = getParse();
      owners = owners || new InstallationOwners(Parse);
      if (!normaliseInstallationId(req, res)) return;
      const match = /^\/installations(?:\/([^/]+))?\/?$/.exec(req.path);
      if (!match || (req.auth && req.auth.isMaster)) return next();
      const device = req.info.installationId;
      const caller = req.auth && req.auth.user ? req.auth.user.id : undefined;
      const body = req.body && typeof req.body === 'object' ? req.body : {};
      if (!device) return refuse(res, 400, 119, onlyOwnDevice);
      if (body.installationId !== undefined &&
          (typeof body.installationId !== 'string' || body.installationId.toLowerCase() !== device)) {
        return refuse(res, 400, 136, 'installationId is the device\'s own.');
      }
      if (body.objectId !== undefined) return refuse(res, 400, 105, 'objectId is set by the server.');

      let stored;
      if (match[1]) {
        stored = await owners.byId(decodeURIComponent(match[1]));
        if (!stored) return next();
        if ((stored.get('installationId') || '') !== device) return refuse(res, 400, 119, onlyOwnDevice);
      } else if (req.method === 'POST') {
        stored = await new Parse.Query(Parse.Installation).equalTo('installationId', device).first(master);
      } else {
        return next();
      }
      if (stored) {
        const owner = await owners.ownerOf(device);
        if (owner && owner !== caller) return refuse(res, 400, 119, 'This installation belongs to another user.');
      }
      if (['POST', 'PUT'].includes(req.method) && (await owners.tokenTakenByAnother(body.deviceToken, device))) {
        return refuse(res, 400, 119, 'This device token belongs to another device.');
      }
      return next();
    } catch (error) {
      return next(error);
    }
  };
}

module.exports = { InstallationOwners, installationGuard };
