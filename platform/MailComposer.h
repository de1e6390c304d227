#pragma once
// The desktop's mail composer: a message with recipients, subject, plain-text body and
// attachments goes to the desktop's mail client (xdg-email), or, where none is set up (and in
// tests and scripts), is written as a standard MIME message into the profile's outbox folder.
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/DesktopLauncher.h"

namespace platform {

struct MailMessage {
    std::vector<std::string> recipients;
    std::string subject;
    std::string body;  // plain text, UTF-8
    std::vector<std::filesystem::path> attachments;
};

struct MailResult {
    enum class Outcome { handedToMailClient, savedToOutbox, unavailable };
    Outcome outcome = Outcome::unavailable;
    std::filesystem::path savedAs;  // the outbox file, when saved there
};

class MailComposer {
public:
    virtual ~MailComposer() = default;
    virtual MailResult compose(const MailMessage& message) = 0;
};

// The message as an RFC 5322 / MIME text: "To", "Subject" (encoded when not plain ASCII),
// "Date", a UTF-8 text part in base64 and one base64 part per attachment. Line breaks inside
// a recipient or the subject are dropped, so they cannot add headers. `boundary` separates
// the parts. None for an attachment that cannot be read.
[[nodiscard]] std::optional<std::string> mimeMessage(const MailMessage& message, const std::string& boundary,
                                                     std::time_t date);

// Writes each message as "<time>-<random>.eml" in its folder (made when missing).
class OutboxMailComposer final : public MailComposer {
public:
    explicit OutboxMailComposer(std::filesystem::path outbox) : outbox_(std::move(outbox)) {}
    MailResult compose(const MailMessage& message) override;
    [[nodiscard]] const std::filesystem::path& outbox() const { return outbox_; }

private:
    std::filesystem::path outbox_;
};

// xdg-email when the desktop has a session and the program; the outbox otherwise.
class XdgMailComposer final : public MailComposer {
public:
    explicit XdgMailComposer(std::filesystem::path outbox, ProgramStarter start = startDetachedProgram)
        : outbox_(std::move(outbox)), start_(start) {}
    MailResult compose(const MailMessage& message) override;

private:
    OutboxMailComposer outbox_;
    ProgramStarter start_;
};

}  // namespace platform
