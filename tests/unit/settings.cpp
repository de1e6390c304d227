/*
 * Checks how Settings stacks its sources: settings.json in the given directory, then the file that
 * WD_CONFIG points to, then the WD_* variables, then values put in with set(), where the later
 * source wins. The fixture creates a directory and strips leftover WD_* variables before a case,
 * because load() reads the process environment and a leftover would outrank the files. A case
 * therefore writes its files and sets its variables before it calls load(). The typed getters are
 * checked to hand back the caller's default when a text does not convert.
 */
#include "platform/Settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct SettingsTest : ::testing::Test {
    // The process id keeps test programs that run at the same time out of each other's files.
    fs::path dir = fs::path(::testing::TempDir()) / ("settings-" + std::to_string(::getpid()));

    // The test script exports the local backend's WD_* settings; each case starts without them.
    void SetUp() override {
        fs::create_directories(dir);
        clearGameEnvironment();
    }
    static void clearGameEnvironment() {
        std::vector<std::string> names;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            // rfind with position 0 matches only at the start, so it is a prefix test. The name is
            // cut at the first "=": "WD_MODEL=iPad" gives "WD_MODEL".
            if (entry.rfind("WD_", 0) == 0) names.push_back(entry.substr(0, entry.find('=')));
        }
        // Unsetting waits until the walk is over, because unsetenv changes the environ array that
        // the loop above steps through.
        for (const auto& n : names) ::unsetenv(n.c_str());
    }
    void TearDown() override {
        fs::remove_all(dir);
        ::unsetenv("WD_CONFIG");
        ::unsetenv("WD_PARSE_APP_ID");
        ::unsetenv("WD_MODEL");
    }
    void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
};

TEST_F(SettingsTest, LayersFileThenUserFileThenEnvironmentThenSet) {
    write(dir / "settings.json",
          R"({"model": "Desktop", "parseAppId": "built-in", "pixelWidth": 800, "tall": true,
              "ratio": 1.5, "onlyHere": "base"})");
    write(dir / "user.json", R"({"model": "UserModel", "parseAppId": "user"})");
    ::setenv("WD_CONFIG", (dir / "user.json").c_str(), 1);
    ::setenv("WD_PARSE_APP_ID", "from-env", 1);
    auto s = Settings::load(dir);
    EXPECT_EQ(s.get("onlyHere"), "base");
    EXPECT_EQ(s.get("model"), "UserModel");
    EXPECT_EQ(s.get("parseAppId"), "from-env");
    s.set("parseAppId", "from-command-line");
    EXPECT_EQ(s.get("parseAppId"), "from-command-line");
    EXPECT_EQ(s.getInt("pixelWidth", 0), 800);
    EXPECT_EQ(s.get("pixelWidth"), "800");  // whole numbers stay whole
    EXPECT_TRUE(s.getBool("tall", false));
    EXPECT_DOUBLE_EQ(s.getDouble("ratio", 0), 1.5);
    EXPECT_EQ(s.get("missing"), std::nullopt);
    EXPECT_EQ(s.getOr("missing", "fallback"), "fallback");
}

TEST_F(SettingsTest, EnvironmentNamesKeysNotInAnyFile) {
    write(dir / "settings.json", "{}");
    ::setenv("WD_MODEL", "iPad", 1);
    const auto s = Settings::load(dir);
    EXPECT_EQ(s.get("model"), "iPad");
}

TEST_F(SettingsTest, BadJsonSkipsThatLayerWithoutPrintingValues) {
    write(dir / "settings.json", R"({"model": "Desktop", "parseAppId": "base"})");
    // The stray word before the closing brace spoils the whole document. The layer is dropped as a
    // unit, so the well-formed "model" in front of it must not replace "Desktop" either.
    write(dir / "user.json", R"({"model": "UserModel", "parseAPIKey": "hunter2" oops)");
    ::setenv("WD_CONFIG", (dir / "user.json").c_str(), 1);
    ::testing::internal::CaptureStderr();
    const auto s = Settings::load(dir);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.get("model"), "Desktop");
    EXPECT_EQ(s.get("parseAPIKey"), std::nullopt);
    EXPECT_NE(err.find("user.json"), std::string::npos);
    EXPECT_EQ(err.find("hunter2"), std::string::npos);
}

TEST_F(SettingsTest, MissingOrNonObjectFilesAreSkipped) {
    write(dir / "settings.json", "[1, 2]");
    ::setenv("WD_CONFIG", (dir / "nowhere.json").c_str(), 1);
    ::testing::internal::CaptureStderr();
    const auto s = Settings::load(dir);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.get("model"), std::nullopt);
}

TEST_F(SettingsTest, TypedGettersFallBackOnBadValues) {
    Settings s;
    // A number followed by other characters counts as no number: "12x" must give the default 7,
    // not 12.
    s.set("n", "12x");
    s.set("d", "abc");
    s.set("b", "maybe");
    s.set("yes", "YES");
    s.set("neg", "-40");
    EXPECT_EQ(s.getInt("n", 7), 7);
    EXPECT_EQ(s.getInt("neg", 7), -40);
    EXPECT_EQ(s.getDouble("d", 2.5), 2.5);
    EXPECT_TRUE(s.getBool("b", true));
    EXPECT_FALSE(s.getBool("b", false));
    EXPECT_TRUE(s.getBool("yes", false));
}

TEST(SettingsNames, UpperSnake) {
    const std::pair<const char*, const char*> cases[] = {
        {"parseAppId", "PARSE_APP_ID"},
        {"parseAPIKey", "PARSE_API_KEY"},
        {"pixelWidth", "PIXEL_WIDTH"},
        {"model", "MODEL"},
        {"buttonBoard7ImagePath", "BUTTON_BOARD7_IMAGE_PATH"},
        {"wendrakeLogo_580_1_ImagePath", "WENDRAKE_LOGO_580_1_IMAGE_PATH"},
    };
    for (const auto& [key, env] : cases) EXPECT_EQ(Settings::upperSnake(key), env) << key;
}

TEST(SettingsResources, BuiltInDefaultsLoad) {
    // The variable wins over the path compiled in. SettingsTest clears WD_* names, this one
    // included, so after such a case in the same process the compiled path is used.
    const char* src = std::getenv("WD_SOURCE_DIR");
    const auto s = Settings::load(fs::path(src ? src : WD_SOURCE_DIR) / "resources");
    EXPECT_EQ(s.getInt("pixelWidth", 0), 800);
    EXPECT_EQ(s.getInt("pixelHeight", 0), 1200);
    EXPECT_TRUE(s.get("platformName"));
}

}  // namespace
