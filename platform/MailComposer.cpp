/*
 * Builds a mail message and delivers it by one of two routes. The desktop composer passes the
 * fields to xdg-email as arguments when the session, the program and the recipients allow it, and
 * otherwise falls back to the outbox composer. That one renders the message as MIME text and
 * writes it under a temporary name before renaming it, so a file ending in .eml is complete.
 */
#include "platform/MailComposer.h"

#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "platform/Uuid.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Three bytes become four characters, and missing bytes count as zero and show as padding: "Man"
// gives TWFu, while "M" (77) gives indexes 19 and 16, hence TQ==.
std::string base64(std::string_view data) {
    static constexpr char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4 + data.size() / 57 * 2);
    std::size_t col = 0;
    for (std::size_t i = 0; i < data.size(); i += 3) {
        const auto b0 = static_cast<unsigned char>(data[i]);
        const auto b1 = i + 1 < data.size() ? static_cast<unsigned char>(data[i + 1]) : 0u;
        const auto b2 = i + 2 < data.size() ? static_cast<unsigned char>(data[i + 2]) : 0u;
        out += table[b0 >> 2];
        out += table[((b0 & 3) << 4) | (b1 >> 4)];
        out += i + 1 < data.size() ? table[((b1 & 15) << 2) | (b2 >> 6)] : '=';
        out += i + 2 < data.size() ? table[b2 & 63] : '=';
        // A line holds 76 characters, from 57 bytes. Resetting the column keeps input that ends
        // exactly there from getting a second line break, and empty input gives empty output.
        if ((col += 4) == 76) {
            out += "\r\n";
            col = 0;
        }
    }
    if (col != 0) out += "\r\n";
    return out;
}

// One header line's value: no line breaks (they would start a new header).
std::string oneLine(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

bool plainAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80 || c < 0x20) return false;
    return true;
}

// Plain text passes through as it is; "é" becomes =?UTF-8?B?w6k=?=. The breaks that base64 adds
// are removed because they would split the header line.
std::string encodedWord(const std::string& text) {
    if (plainAscii(text)) return text;
    std::string b = base64(text);
    std::erase(b, '\r');
    std::erase(b, '\n');
    return "=?UTF-8?B?" + b + "?=";
}

std::optional<std::string> readWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return std::move(s).str();
}

// A recipient handed to xdg-email as an argument: an address, never an option.
bool usableRecipient(const std::string& r) {
    if (r.empty() || r.front() == '-') return false;
    for (unsigned char c : r)
        if (c <= 0x20 || c == 0x7f) return false;
    return r.find('@') != std::string::npos;
}

}  // namespace

std::optional<std::string> mimeMessage(const MailMessage& message, const std::string& boundary, std::time_t date) {
    std::string to;
    for (const auto& r : message.recipients) {
        const std::string one = oneLine(r);
        // A recipient that is empty or held just line breaks is skipped, so no stray comma appears
        // in the list.
        if (one.empty()) continue;
        if (!to.empty()) to += ", ";
        to += one;
    }
    char when[64] = {};
    std::tm tm{};
    gmtime_r(&date, &tm);
    std::strftime(when, sizeof when, "%a, %d %b %Y %H:%M:%S +0000", &tm);

    std::string out;
    if (!to.empty()) out += "To: " + to + "\r\n";
    out += "Subject: " + encodedWord(oneLine(message.subject)) + "\r\n";
    out += std::string("Date: ") + when + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    // Mail clients that know this header open the file as a draft to be sent, not as a received
    // message.
    out += "X-Unsent: 1\r\n";
    // Ends its headers with a blank line, so it serves both as the whole rest of a simple message
    // and as the first part of a multipart one.
    const std::string textPart =
        "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" + base64(message.body);
    if (message.attachments.empty()) return out + textPart;

    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n" + textPart;
    for (const auto& file : message.attachments) {
        const auto data = readWhole(file);
        // One unreadable attachment gives up the whole message, rather than producing one that
        // silently lacks a file.
        if (!data) return std::nullopt;
        const std::string name = oneLine(file.filename().string());
        out += "--" + boundary + "\r\n";
        out += "Content-Type: application/octet-stream\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment; filename=\"" + encodedWord(name) + "\"\r\n\r\n";
        out += base64(*data);
    }
    out += "--" + boundary + "--\r\n";
    return out;
}

MailResult OutboxMailComposer::compose(const MailMessage& message) {
    const std::string id = makeUuid();
    const std::time_t now = std::time(nullptr);
    // The boundary begins with =_ and base64 has no underscore, so no encoded line can be mistaken
    // for a separator.
    const auto text = mimeMessage(message, "=_" + id, now);
    // An empty result carries the default outcome, unavailable.
    if (!text) return {};
    std::error_code ec;
    fs::create_directories(outbox_, ec);
    const fs::path file = outbox_ / (std::to_string(now) + "-" + id + ".eml");
    const fs::path part = fs::path(file).concat(".part");
    {
        // The inner block closes the stream before the rename, and the explicit flush brings write
        // errors to light while the partial file can still be removed.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out || !(out << *text) || !out.flush()) {
            fs::remove(part, ec);
            return {};
        }
    }
    fs::rename(part, file, ec);
    if (ec) {
        fs::remove(part, ec);
        return {};
    }
    return {MailResult::Outcome::savedToOutbox, file};
}

MailResult XdgMailComposer::compose(const MailMessage& message) {
    // One unusable recipient sends the whole message to the outbox instead of being dropped. An
    // empty list passes, and the mail client then opens without an address.
    bool recipientsFit = true;
    for (const auto& r : message.recipients) recipientsFit = recipientsFit && usableRecipient(r);
    if (recipientsFit && desktopSessionPresent() && programOnPath("xdg-email")) {
        std::vector<std::string> argv{"xdg-email", "--utf8", "--subject", oneLine(message.subject), "--body",
                                      message.body};
        for (const auto& a : message.attachments) {
            std::error_code ec;
            argv.push_back("--attach");
            // Made absolute so that the path does not depend on the working directory of the
            // started program.
            argv.push_back(fs::absolute(a, ec).string());
        }
        for (const auto& r : message.recipients) argv.push_back(r);
        // Success means that the program was started, not that the mail was sent. If the start
        // fails, the message still goes to the outbox below.
        if (start_(argv)) return {MailResult::Outcome::handedToMailClient, {}};
    }
    return outbox_.compose(message);
}

}  // namespace platform
