/*
 * Exercises reading and writing below two base directories, resources and documents, on a real
 * temporary tree. The fixture builds the tree before each test and removes it afterwards, and each
 * test makes its own Files object on it. Paths that leave a base directory must fail in every
 * call, and a write must replace a file whole or leave things as they were. The last test covers
 * how the default documents directory follows from the environment and a profile name.
 */
#include "platform/Files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct FilesTest : ::testing::Test {
    // The process id keeps test processes that run at the same time out of each other's tree.
    fs::path root = fs::path(::testing::TempDir()) / ("files-" + std::to_string(::getpid()));
    fs::path resources = root / "resources";
    fs::path documents = root / "data" / "wendrake" / "p1";

    // The documents directory is not made here, because its creation by the Files constructor is
    // itself tested. The secret file lies one level above resources, so a relative path can reach
    // it.
    void SetUp() override {
        fs::create_directories(resources / "TextDocs");
        std::ofstream(resources / "TextDocs" / "rules.txt") << "the rules";
        std::ofstream(root / "secret.txt") << "outside";
    }
    void TearDown() override { fs::remove_all(root); }
};

TEST_F(FilesTest, CreatesTheDocumentsDirectory) {
    const Files files(resources, documents);
    EXPECT_TRUE(fs::is_directory(documents));
    EXPECT_EQ(files.documentsDirectory(), documents);
    EXPECT_EQ(files.resourceDirectory(), resources);
}

TEST_F(FilesTest, ReadsResourcesAndMissingFilesGiveNone) {
    const Files files(resources, documents);
    EXPECT_EQ(files.readResource("TextDocs/rules.txt"), "the rules");
    EXPECT_TRUE(files.resourceExists("TextDocs/rules.txt"));
    EXPECT_EQ(files.readResource("TextDocs/none.txt"), std::nullopt);
    EXPECT_EQ(files.readResource("TextDocs"), std::nullopt);  // a directory
    EXPECT_FALSE(files.resourceExists("TextDocs/none.txt"));
    EXPECT_EQ(files.readDocument("nothing.json"), std::nullopt);
    EXPECT_FALSE(files.documentExists("nothing.json"));
}

TEST_F(FilesTest, PathsThatEscapeAreRefused) {
    const Files files(resources, documents);
    const std::string outside = (root / "secret.txt").string();
    // The second path goes down one level and up two, which again ends beside the secret file. The
    // absolute one matters because joining a base with an absolute path in std::filesystem drops
    // the base.
    const std::string refused[] = {"../secret.txt", "TextDocs/../../secret.txt", outside, "",
                                   "a/../../x"};
    for (const std::string& rel : refused) {
        SCOPED_TRACE(rel);
        EXPECT_EQ(files.readResource(rel), std::nullopt);
        EXPECT_EQ(files.readDocument(rel), std::nullopt);
        EXPECT_FALSE(files.resourceExists(rel));
        EXPECT_FALSE(files.writeDocument(rel, "x"));
        EXPECT_TRUE(files.documentPath(rel).empty());
    }
    // One refused write named this very file by its absolute path, so its old text shows that
    // nothing was written before the refusal.
    std::ifstream in(root / "secret.txt");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "outside");
}

TEST_F(FilesTest, WriteReplacesTheWholeFileAndLeavesNoTemporaries) {
    const Files files(resources, documents);
    ASSERT_TRUE(files.writeDocument("WendrakeMessage.png", std::string("first version, long")));
    // The explicit length of 9 keeps the zero byte and what follows; without it the string would
    // end at "two". The text is also shorter than the first one, so leftover bytes would show.
    ASSERT_TRUE(files.writeDocument("WendrakeMessage.png", std::string("two\0bytes", 9)));
    EXPECT_EQ(files.readDocument("WendrakeMessage.png"), std::string("two\0bytes", 9));
    EXPECT_TRUE(files.documentExists("WendrakeMessage.png"));
    ASSERT_TRUE(files.writeDocument("sub/dir/file.txt", "nested"));
    EXPECT_EQ(files.readDocument("sub/dir/file.txt"), "nested");
    int entries = 0;
    // The iterator does not descend, so the nested file counts through "sub" alone.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(documents)) ++entries;
    EXPECT_EQ(entries, 2);  // the file and "sub", no temporary
}

TEST_F(FilesTest, FailedWriteKeepsTheOldFile) {
    const Files files(resources, documents);
    ASSERT_TRUE(files.writeDocument("keep.txt", "old"));
    fs::create_directories(documents / "blocked");
    EXPECT_FALSE(files.writeDocument("blocked", "new"));  // a directory stands there
    EXPECT_EQ(files.readDocument("keep.txt"), "old");
}

TEST(FilesDefaults, DocumentsDirectoryPerProfileUnderXdgDataHome) {
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(Files::defaultDocumentsDirectory("alice"), fs::path("/data/home/wendrake/alice"));
    // Each of the two dots and the slash turns into an underscore, which keeps the profile a
    // single directory name.
    EXPECT_EQ(Files::defaultDocumentsDirectory("../evil"),
              fs::path("/data/home/wendrake/___evil"));
    EXPECT_EQ(Files::defaultDocumentsDirectory(""), fs::path("/data/home/wendrake/default"));
    ::setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored
    ::setenv("HOME", "/home/p", 1);
    EXPECT_EQ(Files::defaultDocumentsDirectory("bob"),
              fs::path("/home/p/.local/share/wendrake/bob"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Files::defaultDocumentsDirectory("bob"),
              fs::path("/home/p/.local/share/wendrake/bob"));
}

}  // namespace
