'use strict';
// Outgoing mail on this machine: each message becomes a file <mailDir>/<time>-<n>.eml.

const fs = require('fs');
const path = require('path');

// Header values stay on one line whatever the address or subject holds.
const oneLine = text => String(text == null ? '' : text).replace(/[\r\n]+/g, ' ');

class FileMailAdapter {
  constructor({ mailDir, from }) {
    this.mailDir = mailDir;
    this.from = from;
    this.sequence = 0;
    fs.mkdirSync(mailDir, { recursive: true });
  }

  // Written before returning: the server does not wait for a mail, so the file is there by the answer.
  sendMail({ to, subject, text }) {
    const name = `${String(Date.now()).padStart(15, '0')}-${String(++this.sequence).padStart(6, '0')}.eml`;
    const message = [
      `From: ${oneLine(this.from)}`,
      `To: ${oneLine(to)}`,
      `Subject: ${oneLine(subject)}`,
      `Date: ${new Date().toUTCString()}`,
      'Content-Type: text/plain; charset=utf-8',
      '',
      String(text == null ? '' : text),
      '',
    ].join('\n');
    const temporary = path.join(this.mailDir, `.${name}.part`);
    fs.writeFileSync(temporary, message, { mode: 0o600 });
    fs.renameSync(temporary, path.join(this.mailDir, name));
    return Promise.resolve();
  }
}

module.exports = { FileMailAdapter };
