// The game's entry point: reads the options, builds the application, then opens the
// window or, with --headless, plays a script on the manual clock.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/Application.h"
#include "app/Options.h"
#include "app/ScriptPlayer.h"
#include "app/Window.h"
#include "platform/Allocator.h"

// Exit code 2 means bad options or an application that could not be created, 1 a failed script or
// no window, 0 success or help.
int main(int argc, char** argv) {
    platform::keepFreedMemoryForReuse();
    constexpr std::string_view program = "wendrake";
    // Skips the program's own name; argc may be 0, and then the list is empty. The views point
    // into argv, which outlives them.
    std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const wd::ParsedOptions parsed = wd::parseOptions(args);
    // Checked before the error, so a request for help wins.
    if (parsed.help) {
        std::fputs(wd::usageText(program).c_str(), stdout);
        return 0;
    }
    if (!parsed.options) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program.data(), parsed.error.c_str(), program.data());
        return 2;
    }
    const wd::Options& options = *parsed.options;

    std::string error;
    auto app = wd::Application::create(options, &error);
    if (!app) {
        std::fprintf(stderr, "%s: %s\n", program.data(), error.c_str());
        return 2;
    }

    if (options.headless) {
        wd::ScriptPlayer player(*app, options.outDir);
        if (auto failure = player.playFile(options.script)) {
            std::fprintf(stderr, "%s: %s\n", program.data(), failure->describe(options.script.string()).c_str());
            return 1;
        }
        return 0;
    }

    // Declared after app so that it is destroyed first: the window keeps a reference to the
    // application.
    auto window = wd::Window::open(*app, &error);
    if (!window) {
        std::fprintf(stderr, "%s: %s\n", program.data(), error.c_str());
        return 1;
    }
    return window->run(options.quitAfterFrames);
}
