// A session bus that accepts the connection and then never answers must not hang the
// game: the Secret Service probe gives up after its wait. Its own program, since GLib
// keeps the stuck bus connection for the rest of the process.
#include "platform/SecureStorage.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

TEST(SecureStorageFactory, ABusThatNeverAnswersFallsBackToMemory) {
    const auto dir = std::filesystem::path(::testing::TempDir()) /
                     ("silent-bus-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string socketPath = (dir / "bus").string();

    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof(addr.sun_path));
    std::strncpy(addr.sun_path, socketPath.c_str(), sizeof(addr.sun_path) - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ASSERT_EQ(::listen(listener, 4), 0);  // connections wait in the backlog, never served

    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socketPath).c_str(), 1);
    std::string whyNot;
    auto service =
        platform::SecretServiceStorage::connect(std::chrono::milliseconds(300), &whyNot);
    EXPECT_EQ(service, nullptr);
    EXPECT_NE(whyNot.find("did not answer"), std::string::npos) << whyNot;

    ::testing::internal::CaptureStderr();
    auto storage = platform::makeSecureStorage(std::chrono::milliseconds(300));
    ::testing::internal::GetCapturedStderr();
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(storage->kind(), "memory");

    ::close(listener);
    std::filesystem::remove_all(dir);
}

}  // namespace
