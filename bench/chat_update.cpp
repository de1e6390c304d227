// The in-game chat at 800 × 1200 as a player meets it: the chat record arrives (100 or 500
// messages, the backend's cap, half own and half the other player's, short and long) and the
// frame that shows it is drawn. The first answer after opening the chat, and an update of the
// open chat (a push), each with new texts every time; beside them, in the same run, the bare
// Pango layout of the same texts once each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "bench/BenchApplication.h"
#include "core/Constants.h"
#include "core/Defaults.h"
#include "ui/InGameChatModalView.h"

namespace {

using namespace std::chrono_literals;
using namespace wd;

using Answer = std::function<void(const std::optional<InGameChat>&)>;

struct ChatBench {
    std::filesystem::path documents = std::filesystem::temp_directory_path() / "wd_bench_chat_update";
    std::unique_ptr<Application> app;
    std::unique_ptr<InGameChatModalView> chat;
    std::vector<Answer> pending;
    MatchState match;
    int round = 0;

    ChatBench() {
        app = wdbench::makeBenchApplication(documents);
        chat = std::make_unique<InGameChatModalView>(
            app->uiContext(),
            InGameChatServices{.dropDownAlert = app->dropDownAlert(),
                               .compose = app->chatCompose(),
                               .helperMethods = app->helperMethods(),
                               .loggedInUsername = [] { return std::optional<std::string>("ann"); },
                               .getChatHistory = [this](const MatchState&, Answer a) { pending.push_back(std::move(a)); },
                               .markInGameChatAsRead = {},
                               .sendMessage = {},
                               .setNewMessageHook = {}});
        match.matchType = turnBasedPlay;
        match.inGameChatObjectId = "chat";
        for (const auto& [color, name] : {std::pair<std::string, std::string>{blue, "ann"}, {red, "bob"}}) {
            MatchPlayer p;
            p.color = color;
            p.username = name;
            match.players[color] = p;
        }
        match.bluePlayerObjectId = "a";
        match.redPlayerObjectId = "b";
        app->advance(1500ms);
        app->renderer().render();
    }
    ~ChatBench() {
        chat.reset();
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(documents, ec);
    }

    // A record of n messages whose texts no earlier round had.
    InGameChat record(int n) {
        ++round;
        InGameChat c;
        c.objectId = "chat";
        for (int i = 0; i < n; ++i) {
            InGameChatMessage m;
            m.sender = i % 2 ? "ann" : "bob";
            m.unixTime = 1'700'000'000 + i;
            m.messageText = i % 3 ? "ok " + std::to_string(round) + "." + std::to_string(i)
                                  : "round " + std::to_string(round) + ", message " + std::to_string(i) +
                                        ": that was a fine word on the top zone, my turn now";
            c.messages.push_back(std::move(m));
        }
        return c;
    }
    void answer(const InGameChat& c) {
        auto due = std::move(pending);
        pending.clear();
        for (auto& a : due) a(c);
    }
    // The next frame as the event loop runs it, then its drawing.
    void frame() {
        app->advance(33ms);
        app->renderer().renderIfDirty();
    }
};

// The chat opens and its first answer is drawn.
void BM_ChatFirstAnswerFrame(benchmark::State& state) {
    ChatBench b;
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const InGameChat c = b.record(n);
        auto view = b.chat->presentForMatchState(b.match);
        b.app->advance(900ms);  // slid in
        b.app->renderer().render();
        state.ResumeTiming();
        b.answer(c);
        b.frame();
        state.PauseTiming();
        view->hide();
        b.app->advance(900ms);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChatFirstAnswerFrame)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

// The open chat is updated (a chat push) and drawn.
void BM_ChatUpdateFrame(benchmark::State& state) {
    ChatBench b;
    const int n = static_cast<int>(state.range(0));
    auto view = b.chat->presentForMatchState(b.match);
    b.app->advance(900ms);
    b.answer(b.record(n));
    b.frame();
    for (auto _ : state) {
        state.PauseTiming();
        const InGameChat c = b.record(n);
        view->update();
        state.ResumeTiming();
        b.answer(c);
        b.frame();
    }
}
BENCHMARK(BM_ChatUpdateFrame)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

// Reference: each text laid out once by Pango in the message font, wrapped at the bubble width.
void BM_MessageLayoutsOnce(benchmark::State& state) {
    ChatBench b;
    const int n = static_cast<int>(state.range(0));
    const Defaults& d = b.app->defaults();
    for (auto _ : state) {
        state.PauseTiming();
        const InGameChat c = b.record(n);
        state.ResumeTiming();
        for (const auto& m : c.messages) {
            platform::TextOptions o;
            o.text = m.messageText;
            o.font = d.fonts.chatHistoryMessageFont;
            o.fontSize = d.chatHistoryMessageFontSize;
            o.width = 800.0 * 2 / 3 - 30;
            benchmark::DoNotOptimize(b.app->display().newText(o)->height());
        }
    }
}
BENCHMARK(BM_MessageLayoutsOnce)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
