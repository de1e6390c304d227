/*
 * Joins one Parse client and one user to the game and login managers, so that a test can drive
 * them together and decide what comes back. Requests leave through the transport the caller passes
 * in, while alerts, entry dialogs and the busy overlay end in one recording object that both
 * managers share. Timers run when wait moves the application's clock; answers come by way of the
 * transport, which wait does not poll. The members refer to one another, so their order of
 * declaration is part of the design.
 */
#pragma once
// The user model, the match manager and the login manager on a private test application,
// over any HTTP transport (scripted, or real against the local backend), with modals that
// record what they are asked to show and a connectivity whose answers the test sets.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "match/GameManager.h"
#include "match/LoginManager.h"
#include "match/Modals.h"
#include "match/Parse.h"
#include "match/User.h"
#include "platform/Connectivity.h"
#include "support/TestApplication.h"

namespace wdtest {

struct RecordingModals final : wd::AlertPresenter, wd::EntryDialogPresenter, wd::BusyOverlay {
    std::vector<Alert> alerts;
    std::vector<Entry> entries;
    std::vector<std::string> busyMessages;  // every overlay that came up
    bool busyShowing = false;

    void show(Alert alert) override { alerts.push_back(std::move(alert)); }
    void show(Entry entry) override { entries.push_back(std::move(entry)); }
    void showWithMessage(const std::string& message) override {
        // Shows do not nest: with "A" up, a call with "B" is not recorded, and a single hide()
        // takes the overlay down however many shows came before.
        if (busyShowing) return;
        busyShowing = true;
        busyMessages.push_back(message);
    }
    void hide() override { busyShowing = false; }
};

struct FakeConnectivity final : platform::Connectivity {
    bool online = true;  // what the TCP test answers
    bool reports = true;
    int tests = 0;
    // The flag beside each listener turns false when its scope is cleaned up; the entry itself
    // stays in the list and is passed over by report().
    std::vector<std::pair<std::weak_ptr<bool>, ReachabilityListener>> listeners;

    bool testConnection() override {
        ++tests;
        return online;
    }
    [[nodiscard]] bool canReportReachability() const override { return reports; }
    void addReachabilityListener(ReachabilityListener listener, platform::Scope* scope) override {
        auto alive = std::make_shared<bool>(true);
        // The clean-up holds the flag and not this object, so it can still run after the fake is
        // gone.
        if (scope) scope->add([alive] { *alive = false; });
        // Without a scope nothing else would own the flag: the list has only a weak pointer, and
        // the listener would be skipped from the start.
        keep.push_back(alive);
        listeners.emplace_back(alive, std::move(listener));
    }
    // Calls the listeners at once, in the order they were added. It leaves online as it is, so a
    // test that wants the TCP answer to agree sets that too.
    void report(bool reachable) {
        for (auto& [alive, listener] : listeners)
            if (auto a = alive.lock(); a && *a) listener(reachable);
    }

private:
    std::vector<std::shared_ptr<bool>> keep;
};

struct MatchManagers {
    // The transport stays the caller's and has to outlive this object; BackendDevice declares its
    // own ahead of the managers for that.
    explicit MatchManagers(platform::HttpTransport& transport,
                           wd::ParseConfig config = {"http://backend.test/parse", "app-id", "rest-key",
                                                     platform::Millis{20000}},
                           bool testsConnectionByTcp = false)
        : parse(transport, std::move(config)),
          user({parse, app->databaseManager(), app->defaults()}),
          gameManager(wd::GameManager::Services{
              .parse = parse,
              .database = app->databaseManager(),
              .defaults = app->defaults(),
              .strings = app->localizedStrings(),
              .clock = app->clock(),
              .timers = app->timers(),
              .events = app->eventBus(),
              .appState = app->appState(),
              .user = user,
              .alerts = modals,
              .connectivity = connectivity,
              .busyOverlay = modals,
              .helperMethods = app->helperMethods(),
              .activityIndicator = app->activityIndicator(),
              .testsConnectionByTcp = testsConnectionByTcp,
          }),
          loginManager(wd::LoginManager::Services{
              .parse = parse,
              .user = user,
              .gameManager = gameManager,
              .database = app->databaseManager(),
              .defaults = app->defaults(),
              .strings = app->localizedStrings(),
              .timers = app->timers(),
              .events = app->eventBus(),
              .alerts = modals,
              .entryDialogs = modals,
              .busyOverlay = modals,
              .fetchAllMatches = [this] { ++fetchesOfAllMatches; },
          }) {}

    // The localised text of a key.
    [[nodiscard]] std::string text(const std::string& key) { return app->localizedStrings().localize(key); }
    // Moves the manual clock on, running the timers as the event loop does.
    void wait(platform::Millis by) { app->advance(by); }

    // Initialisation follows this order, not that of the constructor's list: app comes first
    // because the others take services from it, and loginManager last because it is given
    // gameManager.
    TestApplication app;
    RecordingModals modals;
    FakeConnectivity connectivity;
    wd::Parse parse;
    wd::User user;
    wd::GameManager gameManager;
    // Goes up by one at each call of the login manager's fetchAllMatches, which fetches nothing
    // here. That callback captures this, so the struct must stay where it was built.
    int fetchesOfAllMatches = 0;
    wd::LoginManager loginManager;
};

}  // namespace wdtest
