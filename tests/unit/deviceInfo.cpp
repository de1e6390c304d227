/*
 * Checks how a device description is put together from settings, with the environment and built-in
 * values standing in for what they leave out. Every fixture test starts with the locale variables
 * removed, because the machine's own language would otherwise leak into the results. Pixel sizes
 * feed the display layout, the locale is parsed from POSIX names, and a device id is derived when
 * none is given.
 */
#include "platform/DeviceInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace platform;

namespace {

struct DeviceInfoTest : ::testing::Test {
    void SetUp() override {
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        ::unsetenv("LANG");
    }
};

TEST_F(DeviceInfoTest, FromSettings) {
    Settings s;
    s.set("pixelWidth", "1080");
    s.set("pixelHeight", "1920");
    s.set("model", "iPad");
    s.set("platformName", "Android");
    s.set("locale", "en_US");
    s.set("deviceId", "abc");
    const auto d = DeviceInfo::fromSettings(s);
    EXPECT_EQ(d.pixelWidth, 1080);
    EXPECT_EQ(d.pixelHeight, 1920);
    EXPECT_EQ(d.model, "iPad");
    EXPECT_EQ(d.platformName, "Android");
    EXPECT_EQ(d.locale, "en_US");
    EXPECT_EQ(d.deviceId, "abc");
    // 1920 * 800 / 1080 = 1422.2, rounded up.
    EXPECT_EQ(d.display.contentHeight, 1423);
    EXPECT_EQ(d.display.imageSuffix, "@2x");
    EXPECT_FALSE(d.systemFont.empty());
}

TEST_F(DeviceInfoTest, DefaultsAndBadPixelSizes) {
    Settings s;
    // A negative number and text that is no number are treated alike: both sides fall back, to 800
    // and 1200.
    s.set("pixelWidth", "-3");
    s.set("pixelHeight", "huge");
    const auto d = DeviceInfo::fromSettings(s);
    EXPECT_EQ(d.pixelWidth, 800);
    EXPECT_EQ(d.pixelHeight, 1200);
    EXPECT_EQ(d.model, "Desktop");
    EXPECT_EQ(d.platformName, "Linux");
    EXPECT_EQ(d.locale, std::nullopt);
}

TEST_F(DeviceInfoTest, LocaleFromTheEnvironment) {
    Settings s;
    ::setenv("LANG", "en_GB.UTF-8", 1);
    EXPECT_EQ(DeviceInfo::fromSettings(s).locale, "en_GB");
    ::setenv("LC_MESSAGES", "en_CA.UTF-8", 1);
    EXPECT_EQ(DeviceInfo::fromSettings(s).locale, "en_CA");
    ::setenv("LC_ALL", "C", 1);
    // LC_ALL outranks the other two variables, which are still set. Its value C means no locale,
    // and the search does not go on to LC_MESSAGES.
    EXPECT_EQ(DeviceInfo::fromSettings(s).locale, std::nullopt);
    s.set("locale", "en_US");
    EXPECT_EQ(DeviceInfo::fromSettings(s).locale, "en_US");
}

TEST_F(DeviceInfoTest, LocaleNames) {
    EXPECT_EQ(DeviceInfo::localeFromPosix("de_DE@euro"), "de_DE");
    EXPECT_EQ(DeviceInfo::localeFromPosix("en_GB.UTF-8"), "en_GB");
    EXPECT_EQ(DeviceInfo::localeFromPosix("POSIX"), std::nullopt);
    EXPECT_EQ(DeviceInfo::localeFromPosix(""), std::nullopt);
}

TEST_F(DeviceInfoTest, DerivedDeviceIdIsStableAndDiffersByProfile) {
    Settings a, b;
    a.set("profile", "alice");
    b.set("profile", "bob");
    // No deviceId is set, so it is derived; the profile is the only setting that differs between
    // the two.
    const auto idA = DeviceInfo::fromSettings(a).deviceId;
    EXPECT_FALSE(idA.empty());
    EXPECT_EQ(idA, DeviceInfo::fromSettings(a).deviceId);
    EXPECT_NE(idA, DeviceInfo::fromSettings(b).deviceId);
}

}  // namespace
