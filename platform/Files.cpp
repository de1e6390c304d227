/*
 * Reads and writes whole files below two base directories. Each relative path goes through
 * inside() first, and a refused one comes back empty, which readers, existence checks and
 * writeDocument() treat as a failure. Failures are reported as an empty result or false.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

// base/rel when rel stays inside base, else an empty path.
fs::path inside(const fs::path& base, std::string_view rel) {
    // The system calls take C strings, so a NUL would cut the path short after it had been
    // checked.
    if (rel.empty() || rel.find('\0') != std::string_view::npos) return {};
    const fs::path r(rel);
    // Joining with an absolute path drops the base: "/data" / "/etc/x" is "/etc/x".
    if (r.has_root_path()) return {};
    for (const auto& part : r) {
        // Only a whole ".." component is refused: "a..b" passes, while "a/../b" does not, even
        // though it would stay inside.
        if (part == "..") return {};
    }
    return base / r;
}

std::optional<std::string> readFile(const fs::path& file) {
    std::error_code ec;
    if (file.empty() || !fs::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    // An empty file sets the fail bit on out, not on in, so it yields an empty string and not a
    // failure.
    if (in.bad()) return std::nullopt;
    return std::move(out).str();
}

bool isFile(const fs::path& file) {
    std::error_code ec;
    return !file.empty() && fs::is_regular_file(file, ec);
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) return false;
        // write() may take fewer bytes than offered; the loop goes on with the rest.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string profileName(const std::string& profile) {
    std::string out = profile.empty() ? "default" : profile;
    for (char& c : out) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) c = '_';
    }
    return out;
}

}  // namespace

Files::Files(path resourceDir, path documentsDir)
    : resourceDir_(std::move(resourceDir)), documentsDir_(std::move(documentsDir)) {
    std::error_code ec;
    // A failure is not reported here; writeDocument() tries again to create the directories.
    fs::create_directories(documentsDir_, ec);
}

std::optional<std::string> Files::readResource(std::string_view rel) const {
    return readFile(resourcePath(rel));
}

std::optional<std::string> Files::readDocument(std::string_view rel) const {
    return readFile(documentPath(rel));
}

bool Files::writeDocument(std::string_view rel, std::string_view data) const {
    const fs::path target = documentPath(rel);
    if (target.empty()) return false;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    // The temporary file sits beside the target, so the rename stays on one filesystem and readers
    // see either the old content or the new.
    std::string temp = target.string() + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    // Synced before the rename, so that the final name does not stand for data that has not
    // reached the disk.
    const bool written = writeAll(fd, data) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    // Any failed step falls through to the unlink and leaves the old file as it was.
    if (written && closed && ::rename(temp.c_str(), target.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
}

bool Files::documentExists(std::string_view rel) const { return isFile(documentPath(rel)); }

bool Files::resourceExists(std::string_view rel) const { return isFile(resourcePath(rel)); }

Files::path Files::resourcePath(std::string_view rel) const { return inside(resourceDir_, rel); }

Files::path Files::documentPath(std::string_view rel) const { return inside(documentsDir_, rel); }

Files::path Files::defaultDocumentsDirectory(const std::string& profile) {
    path base;
    // A relative value is ignored, since it would depend on the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && path(xdg).is_absolute()) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = path(home) / ".local" / "share";
    } else {
        std::error_code ec;
        base = fs::temp_directory_path(ec);
        if (ec) base = "/tmp";
    }
    return base / "wendrake" / profileName(profile);
}

}  // namespace platform
