#pragma once
// Where a screen test writes the pictures it takes for a person to look at: the folder
// named by the environment variable, else a folder of that name in the test's temporary
// directory. Made when missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace wdtest {

inline std::filesystem::path shotDirectory(const char* environmentVariable, const char* folder) {
    const char* env = std::getenv(environmentVariable);
    std::filesystem::path dir = env ? std::filesystem::path(env) : std::filesystem::path(::testing::TempDir()) / folder;
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace wdtest
