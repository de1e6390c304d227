#pragma once
// The application as the screen benchmarks start it: an 800 x 1200 device on the manual
// clock, without sound or the desktop's secret store, its documents in a folder of its own,
// with the allocator set as the game sets it.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/Application.h"
#include "platform/Allocator.h"

namespace wdbench {

inline std::unique_ptr<wd::Application> makeBenchApplication(const std::filesystem::path& documents) {
    platform::keepFreedMemoryForReuse();  // as the game's main does
    wd::Options o;
    o.profile = "bench";
    o.documentsDir = documents;
    o.manualClock = o.memorySecrets = o.silentAudio = true;
    o.settings = {{"pixelWidth", "800"}, {"pixelHeight", "1200"}, {"locale", "en_GB"}};
    std::string error;
    auto app = wd::Application::create(o, &error);
    if (!app) throw std::runtime_error(error);
    return app;
}

}  // namespace wdbench
