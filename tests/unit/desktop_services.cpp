// The desktop's mail composer, link opener and video player, with a recorded program starter:
// no test starts a real program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/DesktopLauncher.h"
#include "platform/MailComposer.h"
#include "support/TestApplication.h"

namespace {

// Shared by the tests in this file, so those that look at it clear it first; otherwise a start
// recorded by an earlier test would be counted.
std::vector<std::vector<std::string>> started;
// Answers true as if the program had started, so the callers go down their success path and hand
// back the result for it.
bool recordStart(const std::vector<std::string>& argv) {
    started.push_back(argv);
    return true;
}

// A file that cannot be opened gives an empty string, so a search in it fails the test rather than
// crashing it.
std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs with the desktop session variables set or cleared, and restores them.
struct Session {
    // Both variables are cleared even when a session is wanted, so that the desktop of the machine
    // running the tests has no influence. An optional keeps apart a variable that was unset and
    // one that was set but empty.
    explicit Session(bool present) {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
            const char* v = std::getenv(name);
            // The value is copied because the pointer from getenv may no longer be valid once the
            // environment is changed.
            saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
            ::unsetenv(name);
        }
        if (present) ::setenv("DISPLAY", ":99", 1);
    }
    ~Session() {
        for (const auto& [name, value] : saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// A PATH holding stand-ins for the desktop's programs (never run: the starter is recorded).
struct FakePrograms {
    // PATH is replaced, not extended, so a lookup finds these two files and not the programs
    // installed on the machine. They have to be executable to pass as programs.
    explicit FakePrograms(const std::filesystem::path& dir) {
        std::filesystem::create_directories(dir);
        for (const char* name : {"xdg-email", "xdg-open"}) {
            std::ofstream(dir / name) << "#!/bin/sh\nexit 1\n";
            std::filesystem::permissions(dir / name, std::filesystem::perms::owner_all);
        }
        const char* p = std::getenv("PATH");
        saved = p ? p : "";
        ::setenv("PATH", dir.c_str(), 1);
    }
    ~FakePrograms() { ::setenv("PATH", saved.c_str(), 1); }
    std::string saved;
};

TEST(MimeMessage, HoldsHeadersTextAndAttachmentsAndKeepsLineBreaksOutOfHeaders) {
    const auto dir = wdtest::freshDirectory("mime");
    const auto file = dir / "shot.png";
    // The length is given because these are raw bytes: 0x89, the letters PNG, a carriage return
    // and a line feed make six.
    std::ofstream(file, std::ios::binary) << std::string("\x89PNG\r\n", 6);
    // The second recipient and the subject both carry a line break followed by what would read as
    // a header of its own. The breaks are taken out and the rest is kept, so the text stays inside
    // the To and Subject lines.
    platform::MailMessage m{{"team@example.com", "evil@example.com\r\nBcc: x@y"},
                            "Hello\r\nBcc: other@example.com",
                            "Body line\n",
                            {file}};
    // The boundary and the time are passed in, which makes the whole text predictable; time 0
    // gives the date in 1970 checked below.
    const auto text = platform::mimeMessage(m, "=_b", 0);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("To: team@example.com, evil@example.comBcc: x@y\r\n"), std::string::npos);
    EXPECT_NE(text->find("Subject: HelloBcc: other@example.com\r\n"), std::string::npos);
    EXPECT_EQ(text->find("\r\nBcc:"), std::string::npos);
    EXPECT_NE(text->find("Date: Thu, 01 Jan 1970 00:00:00 +0000\r\n"), std::string::npos);
    EXPECT_NE(text->find("Content-Type: multipart/mixed; boundary=\"=_b\""), std::string::npos);
    EXPECT_NE(text->find("Qm9keSBsaW5lCg=="), std::string::npos);  // "Body line\n"
    EXPECT_NE(text->find("filename=\"shot.png\""), std::string::npos);
    // Six bytes are two full groups of three, so base64 gives eight characters with no padding.
    EXPECT_NE(text->find("iVBORw0K"), std::string::npos);  // the attachment's bytes
    // The two dashes after the boundary mark the end of the last part; without them a mail reader
    // may take the message for cut off.
    EXPECT_NE(text->find("--=_b--\r\n"), std::string::npos);
    // A subject beyond ASCII is encoded; an attachment that cannot be read gives none.
    m.subject = "R\xC3\xA9sum\xC3\xA9";
    EXPECT_NE(platform::mimeMessage(m, "=_b", 0)->find("Subject: =?UTF-8?B?UsOpc3Vtw6k=?="), std::string::npos);
    m.attachments = {dir / "missing.png"};
    EXPECT_FALSE(platform::mimeMessage(m, "=_b", 0));
    std::filesystem::remove_all(dir);
}

TEST(MailComposer, WithoutADesktopSessionTheMessageGoesToTheOutbox) {
    const auto dir = wdtest::freshDirectory("outbox");
    // Has to exist before compose is called, and restores the variables when the test ends, also
    // after a failed assertion.
    Session none(false);
    started.clear();
    platform::XdgMailComposer composer(dir / "outbox", recordStart);
    const auto r = composer.compose({{"team@example.com"}, "Hi", "Text", {}});
    EXPECT_EQ(r.outcome, platform::MailResult::Outcome::savedToOutbox);
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(r.savedAs.parent_path(), dir / "outbox");
    // The test does not create the outbox folder, so finding the text here also shows that compose
    // made it.
    EXPECT_NE(readAll(r.savedAs).find("To: team@example.com"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(MailComposer, WithASessionAndXdgEmailTheMailClientGetsEveryPartAsArguments) {
    const auto dir = wdtest::freshDirectory("xdg");
    FakePrograms programs(dir / "bin");
    Session present(true);
    started.clear();
    platform::XdgMailComposer composer(dir / "outbox", recordStart);
    // The subject travels as one element of the argument list and not through a shell, so its
    // semicolon stays plain text. The attachment does not exist: on this path only its name is
    // passed on.
    const auto r = composer.compose({{"team@example.com"}, "Hi; rm -rf", "Text", {dir / "a.txt"}});
    EXPECT_EQ(r.outcome, platform::MailResult::Outcome::handedToMailClient);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-email", "--utf8", "--subject", "Hi; rm -rf", "--body", "Text",
                                                    "--attach", (dir / "a.txt").string(), "team@example.com"}));
    // A recipient that could be read as an option never reaches the program.
    started.clear();
    // The session and the program are both there, so the leading dash alone sends this message to
    // the outbox.
    EXPECT_EQ(composer.compose({{"--help@x"}, "s", "b", {}}).outcome, platform::MailResult::Outcome::savedToOutbox);
    EXPECT_TRUE(started.empty());
    std::filesystem::remove_all(dir);
}

TEST(LinkOpener, OnlyWebAndMailLinksAreHandedToTheDesktop) {
    struct Case {
        const char* url;
        bool outside;
    };
    // A known scheme is not enough: https with nothing after it and an address with a space are
    // refused as well. Text starting with a dash would look like an option to the program that
    // gets it.
    for (const Case c : {Case{"https://example.com/a?b=c", true}, Case{"http://example.com", true},
                         Case{"mailto:team@example.com", true}, Case{"file:///etc/passwd", false},
                         Case{"-help", false}, Case{"https://", false}, Case{"https://a b", false},
                         Case{"javascript:alert(1)", false}, Case{"", false}})
        EXPECT_EQ(platform::isOutsideLink(c.url), c.outside) << c.url;
    const auto dir = wdtest::freshDirectory("links");
    FakePrograms programs(dir / "bin");
    started.clear();
    platform::XdgLinkOpener opener(recordStart);
    {
        // The programs can already be found at this point, so the missing session is the only
        // reason for the refusal.
        Session none(false);
        EXPECT_FALSE(opener.openURL("https://example.com"));  // no desktop session
        EXPECT_TRUE(started.empty());
    }
    Session present(true);
    EXPECT_FALSE(opener.openURL("file:///etc/passwd"));
    EXPECT_TRUE(opener.openURL("https://example.com"));
    // One entry after two calls: the file address was turned down before anything was started.
    EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"xdg-open", "https://example.com"}}));
    std::filesystem::remove_all(dir);
}

TEST(VideoPlayer, AMissingFileOrNoDesktopReportsItselfUnavailable) {
    const auto dir = wdtest::freshDirectory("video");
    started.clear();
    platform::XdgVideoPlayer player(recordStart);
    // Checked first, so that the file's absence is tested before the file is written for the
    // checks below.
    EXPECT_FALSE(player.play(dir / "missing.mp4"));
    std::ofstream(dir / "v.mp4") << "x";
    {
        Session none(false);
        EXPECT_FALSE(player.play(dir / "v.mp4"));
    }
    EXPECT_TRUE(started.empty());
    // Programs and session are both needed before the same file, refused a moment ago, can be
    // played.
    FakePrograms programs(dir / "bin");
    Session present(true);
    EXPECT_TRUE(player.play(dir / "v.mp4"));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", (dir / "v.mp4").string()}));
    std::filesystem::remove_all(dir);
}

}  // namespace
