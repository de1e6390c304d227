#pragma once
// The read-only resource directory and the writable documents directory of the profile.
// Every relative path is checked: an absolute path or a ".." component is refused.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Files {
public:
    using path = std::filesystem::path;

    // Creates the documents directory when it is missing.
    Files(path resourceDir, path documentsDir);

    [[nodiscard]] const path& resourceDirectory() const { return resourceDir_; }
    [[nodiscard]] const path& documentsDirectory() const { return documentsDir_; }

    // The whole file, or none when it is missing, not a file, or the path is refused.
    [[nodiscard]] std::optional<std::string> readResource(std::string_view rel) const;
    [[nodiscard]] std::optional<std::string> readDocument(std::string_view rel) const;
    // Replaces the file as a whole (a temporary file renamed over it); false on failure.
    bool writeDocument(std::string_view rel, std::string_view data) const;
    [[nodiscard]] bool documentExists(std::string_view rel) const;
    [[nodiscard]] bool resourceExists(std::string_view rel) const;
    // The full path, or an empty path when rel is refused.
    [[nodiscard]] path resourcePath(std::string_view rel) const;
    [[nodiscard]] path documentPath(std::string_view rel) const;

    // $XDG_DATA_HOME (else ~/.local/share)/wendrake/<profile>; characters other than
    // letters, digits, '-' and '_' in the profile become '_'.
    [[nodiscard]] static path defaultDocumentsDirectory(const std::string& profile);

private:
    path resourceDir_;
    path documentsDir_;
};

}  // namespace platform
