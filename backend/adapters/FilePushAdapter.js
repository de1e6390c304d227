'use strict';
// Push delivery on this machine: each payload becomes a JSON file in the inbox of the
// addressed device, <pushDir>/<deviceToken>/, and one line of <pushDir>/push.log.

const fs = require('fs');
const path = require('path');

// Device tokens name folders, so only plain names are accepted.
const safeToken = /^[A-Za-z0-9_-][A-Za-z0-9._-]{0,199}$/;

class FilePushAdapter {
  constructor({ pushDir, log = () => {} }) {
    this.pushDir = pushDir;
    this.log = log;
    this.sequence = 0;
    fs.mkdirSync(pushDir, { recursive: true });
  }

  getValidPushTypes() {
    return ['ios', 'android', 'winphone'];
  }

  isDeliverable(installation) {
    const token = installation && installation.deviceToken;
    return typeof token === 'string' && safeToken.test(token) && token !== '.' && token !== '..';
  }

  // Writes one file per installation; the inbox never shows a half-written file.
  async send(body, installations) {
    const data = (body && body.data) || {};
    const results = [];
    for (const installation of installations) {
      const device = { deviceType: installation.deviceType, deviceToken: installation.deviceToken };
      if (!this.isDeliverable(installation)) {
        this.log(`push: refused installation ${installation.objectId}: unusable device token`);
        results.push({ device, transmitted: false, response: { error: 'unusable device token' } });
        continue;
      }
      const inbox = path.join(this.pushDir, installation.deviceToken);
      await fs.promises.mkdir(inbox, { recursive: true });
      const name = `${String(Date.now()).padStart(15, '0')}-${String(++this.sequence).padStart(8, '0')}.json`;
      const temporary = path.join(inbox, `.${name}.part`);
      await fs.promises.writeFile(temporary, JSON.stringify(data), { mode: 0o600 });
      await fs.promises.rename(temporary, path.join(inbox, name));
      const line = {
        at: new Date().toISOString(),
        installationId: installation.objectId,
        deviceType: installation.deviceType,
        deviceToken: installation.deviceToken,
        file: path.join(installation.deviceToken, name),
        data,
      };
      await fs.promises.appendFile(path.join(this.pushDir, 'push.log'), JSON.stringify(line) + '\n', { mode: 0o600 });
      results.push({ device, transmitted: true });
    }
    return results;
  }
}

module.exports = { FilePushAdapter };
