// A scene layout file (".ccscene"): read it as the main menu does, hand out every object
// by its tag and build each one (shape, image or label). Property: every object that the
// layout places inside the 800 x 1200 design area lands inside the content area.
#include <cmath>
#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "FuzzCheck.h"
#include "core/Colors.h"
#include "core/Defaults.h"
#include "platform/Clock.h"
#include "platform/DeviceInfo.h"
#include "platform/Display.h"
#include "platform/DisplayConfig.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/Stage.h"
#include "platform/Timers.h"
#include "platform/Transitions.h"
#include "ui/ComposerGUIHelperMethods.h"
#include "ui/CustomGUILabel.h"
#include "ui/CustomGUIStaticObject.h"
#include "ui/GUIComposerReader.h"
#include "ui/UIServices.h"

namespace {

std::filesystem::path resourceDir() { return std::filesystem::path(WD_SOURCE_DIR) / "resources"; }

platform::Settings device() {
    platform::Settings s;
    // A 3:4 screen: content 900 x 1200, so the design area is moved 50 to the right.
    s.set("pixelWidth", "1200");
    s.set("pixelHeight", "1600");
    s.set("model", "Desktop");
    s.set("locale", "en_GB");
    return s;
}

// The toolkit's services, made once: the builders only read them.
struct Services {
    platform::ManualClock clock;
    platform::Settings settings = device();
    platform::DeviceInfo deviceInfo = platform::DeviceInfo::fromSettings(settings);
    platform::DisplayConfig config{deviceInfo.display};
    platform::Files files{resourceDir(), std::filesystem::temp_directory_path()};
    platform::TimerService timers{clock};
    platform::TransitionService transitions{clock};
    platform::Stage stage{config, clock};
    platform::Display display{config, deviceInfo, resourceDir()};
    wd::Defaults defaults{deviceInfo, settings, "en_GB"};
    wd::Colors colors;
    wd::ComposerGUIHelperMethods composer{files, defaults, stage.width(), stage.height()};
    wd::UIServices ui{display, stage, timers, transitions, defaults, colors, composer};
};

bool inDesignArea(const wd::PlaceholderObject& p) {
    const double x = p.x.value_or(0), y = p.y.value_or(0);
    return x >= 0 && x <= 800 && y >= 0 && y <= 1200;
}

void requireInside(const Services& s, const platform::DisplayObject& object) {
    FUZZ_REQUIRE(object.x() >= 0 && object.x() <= s.stage.width());
    FUZZ_REQUIRE(object.y() >= 0 && object.y() <= s.stage.height());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Services* services = new Services;
    Services& s = *services;
    wd::GUIComposerReader reader(s.files);
    const bool taken = reader.loadGameSceneFromText(fuzz::text(data, size), "fuzz.ccscene");
    FUZZ_REQUIRE(taken == reader.hasLayout());
    if (!taken) return 0;

    // Tags as the main menu asks for them, and the ids the file itself holds.
    (void)reader.getObjectByTag("wnedrakeLogo");
    for (std::size_t i = 0; i < reader.objectCount() && i < 64; ++i) {
        const auto p = reader.getObjectByTag("matches" + std::to_string(i + 1));
        if (p) FUZZ_REQUIRE(p->id == "matches" + std::to_string(i + 1));
    }

    // Every object built: read each tag back from the file's own records.
    const nlohmann::json decoded = nlohmann::json::parse(fuzz::text(data, size), nullptr, false);
    const auto objects = decoded.is_object() ? decoded.find("objects") : decoded.end();
    if (!decoded.is_object() || objects == decoded.end()) return 0;
    int built = 0;
    for (const auto& record : *objects) {
        if (!record.is_object() || ++built > 32) continue;
        const auto id = record.find("id");
        if (id == record.end() || !id->is_string()) continue;
        const auto p = reader.getObjectByTag(id->get<std::string>());
        FUZZ_REQUIRE(p && p->id == id->get<std::string>());
        if (p->type == "text") {
            const auto label = wd::CustomGUILabel::initLabelWithPlaceholderObject(s.ui, p, std::nullopt,
                                                                                 platform::TextAlign::Center);
            FUZZ_REQUIRE(label != nullptr);
            if (inDesignArea(*p)) requireInside(s, *label);
        } else {
            const auto object = wd::CustomGUIStaticObject::initStaticObjectWithPlaceholderObject(s.ui, p);
            FUZZ_REQUIRE(object != nullptr);
            if (inDesignArea(*p)) requireInside(s, *object);
        }
    }
    return 0;
}
