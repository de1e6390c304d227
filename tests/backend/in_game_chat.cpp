// Two players chat through the local Parse Server (scripts/backend start, then eval
// "$(scripts/backend env)"), each in a whole application on their own game screen: the chat
// opens from the more-menu, messages are written in the compose dialog, and the new-chat
// marker on the other player's more button follows that player's read flag on the record.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

#include "core/AppState.h"
#include "core/Constants.h"
#include "core/DatabaseManager.h"
#include "game/screen/GameScene.h"
#include "game/screen/GameSceneLoading.h"
#include "platform/Audio.h"
#include "platform/TextBox.h"
#include "support/AppOnBackend.h"
#include "support/ModalHarness.h"
#include "ui/AlertViewChatCompose.h"
#include "ui/InGameChatModalView.h"
#include "ui/MoreButtonBar.h"
#include "ui/NavigationBar.h"

using Json = nlohmann::json;
using platform::Millis;

namespace {

class ChatOnBackend : public wdtest::AppOnBackend {
protected:
    // A player's device: the whole application, logged in as the account, its manual clock at
    // the real time.
    std::unique_ptr<wdtest::TestApplication> device(const wdtest::Account& a) {
        auto t = start();
        wd::Application& app = **t;
        app.manualClock()->setUnixStart(static_cast<std::int64_t>(std::time(nullptr)));
        app.user().loggedInUser.objectId = a.id;
        app.user().loggedInUser.username = a.username;
        app.parse().setSessionToken(a.token);
        app.appState().playSounds = true;
        settleAll(app);
        return t;
    }
    // Until nothing is under way, also after the timers that start requests of their own.
    static void settleAll(wd::Application& app) {
        settle(app);
        app.advance(Millis{400});
        settle(app);
    }

    // The match on the game screen, as the backend holds it.
    static wd::GameScene* openGameScreen(wd::Application& app, const std::string& matchId) {
        std::optional<wd::MatchState> fetched;
        app.gameManager().fetchAndReturnMatchWithNoAction(matchId, [&](const wd::MatchState& m) { fetched = m; });
        EXPECT_TRUE(waitFor(app, [&] { return fetched.has_value(); }, 1200));
        if (!fetched) return nullptr;
        platform::SceneChangeOptions o;
        o.time = Millis{0};
        o.params[wd::GameScene::matchStateParam] = std::make_shared<wd::MatchState>(*fetched);
        app.sceneManager().gotoScene(wd::GameScene::sceneName, o);
        auto* scene = dynamic_cast<wd::GameScene*>(app.sceneManager().scene(wd::GameScene::sceneName));
        app.advance(Millis{3000});  // the deal or the layout, and the notices after it
        settleAll(app);
        return scene;
    }
    // The more button, then the menu's chat item; the chat once it has slid in and read the record.
    static std::shared_ptr<wd::InGameChatView> openChat(wd::Application& app, wd::GameScene& scene) {
        tap(app, scene.moreButton());
        app.advance(Millis{400});
        auto bar = app.moreButtonBar().currentButtonBar();
        EXPECT_NE(bar, nullptr);
        if (!bar) return nullptr;
        tap(app, wdtest::findNamed(*bar, "chat"));
        app.advance(Millis{900});
        settleAll(app);
        return app.inGameChat().currentView();
    }
    static void send(wd::Application& app, wd::InGameChatView& chat, const std::string& text) {
        tap(app, chat.bar()->rightButton());
        app.advance(Millis{400});
        ASSERT_NE(app.chatCompose().currentAlertView(), nullptr);
        tap(app, app.chatCompose().textBox());
        app.textInput(text);
        tap(app, app.chatCompose().rightButton());
        settleAll(app);
    }
    static void closeChat(wd::Application& app, wd::InGameChatView& chat) {
        tap(app, chat.bar()->leftButton());
        app.advance(Millis{900});
        EXPECT_EQ(app.inGameChat().currentView(), nullptr);
    }
    static double markerAlpha(wd::GameScene& scene) { return scene.newChatMessageMarker()->alpha(); }
    static void updateMarker(wd::Application& app, wd::GameScene& scene) {
        scene.seams().updateNewChatMessageMarker(scene);
        settleAll(app);
    }
    static std::string bubbleColor(wd::Application& app, wd::InGameChatView& chat, int row) {
        auto* group = chat.tableView()->getRowAtIndex(row);
        auto* bubble = group ? dynamic_cast<platform::RectObject*>(
                                   wdtest::findNamed(*group, wd::InGameChatView::bubbleName))
                             : nullptr;
        if (!bubble) return "<none>";
        for (const std::string& c : {wd::blue, wd::red})
            if (app.helperMethods().fillColorForPlayerWithColor(c) == bubble->fill().color()) return c;
        return "<other>";
    }
    static bool onTheRight(wd::InGameChatView& chat, int row) {
        auto* group = chat.tableView()->getRowAtIndex(row);
        auto* bubble = group ? wdtest::findNamed(*group, wd::InGameChatView::bubbleName) : nullptr;
        return bubble && bubble->contentBounds().xMin > 400 - bubble->contentBounds().width() / 2;
    }
    Json chatRecord(const wdtest::Account& reader, const std::string& chatId) {
        return client->get("classes/InGameChat/" + chatId, reader.token).body;
    }
};

TEST_F(ChatOnBackend, TwoPlayersChatAndTheMarkerFollowsEachOnesReadFlag) {
    const wdtest::Account ann = accounts->signUp("annchat");
    const wdtest::Account bob = accounts->signUp("bobchat");
    const auto match = accounts->createMatch({{wd::blue, &ann}, {wd::red, &bob}});
    auto annDevice = device(ann);
    auto bobDevice = device(bob);
    wd::Application& annApp = **annDevice;
    wd::Application& bobApp = **bobDevice;

    // Ann moves first: her screen deals the first game and saves it.
    wd::GameScene* annScreen = openGameScreen(annApp, match.id);
    ASSERT_NE(annScreen, nullptr);
    EXPECT_LT(markerAlpha(*annScreen), 0.01) << "nothing to read yet";

    // Ann writes to bob from the chat.
    auto annChat = openChat(annApp, *annScreen);
    ASSERT_NE(annChat, nullptr);
    EXPECT_TRUE(annChat->messages().empty());
    send(annApp, *annChat, "Good luck, bob");
    ASSERT_EQ(annChat->messages().size(), 1U) << "her message shows at once";
    EXPECT_EQ(bubbleColor(annApp, *annChat, 0), wd::blue);
    EXPECT_TRUE(onTheRight(*annChat, 0)) << "her own message stands on the right";
    Json record = chatRecord(ann, match.chatId);
    ASSERT_EQ(record["messages"].size(), 1U) << record.dump();
    EXPECT_EQ(record["messages"][0]["sender"], ann.username);
    EXPECT_EQ(record["readByRed"], false);
    EXPECT_EQ(record["readByBlue"], true);
    closeChat(annApp, *annChat);

    // Bob opens the match: his marker shows there is something to read.
    wd::GameScene* bobScreen = openGameScreen(bobApp, match.id);
    ASSERT_NE(bobScreen, nullptr);
    ASSERT_TRUE(waitFor(bobApp, [&] { return markerAlpha(*bobScreen) > 0.99; })) << markerAlpha(*bobScreen);
    EXPECT_TRUE(bobApp.renderer().writeStagePng(wdtest::ModalHarness::shotFolder() / "chat-marker.png"));

    // He reads it: the marker goes, the record says he has read it.
    auto bobChat = openChat(bobApp, *bobScreen);
    ASSERT_NE(bobChat, nullptr);
    ASSERT_EQ(bobChat->messages().size(), 1U);
    EXPECT_EQ(bobChat->messages()[0].messageText, "Good luck, bob");
    EXPECT_EQ(bubbleColor(bobApp, *bobChat, 0), wd::blue);
    EXPECT_FALSE(onTheRight(*bobChat, 0)) << "ann's message stands on the left";
    EXPECT_LT(markerAlpha(*bobScreen), 0.01);
    EXPECT_EQ(chatRecord(bob, match.chatId)["readByRed"], true);
    EXPECT_TRUE(bobApp.renderer().writeStagePng(wdtest::ModalHarness::shotFolder() / "chat-on-game-screen.png"));

    // A chat push while his chat is open updates the chat, with the chat sound.
    annChat = openChat(annApp, *annScreen);
    ASSERT_NE(annChat, nullptr);
    send(annApp, *annChat, "Your move");
    closeChat(annApp, *annChat);
    wd::DatabaseManager& bobStore = bobApp.databaseManager();
    bobStore.userDefaultsUpdateValueWithKey(ann.username + " says: Your move", wd::userDefaultKeys::currentPushMessage);
    bobStore.userDefaultsUpdateValueWithKey("chat", std::string(wd::currentPushMoveKindKey));
    const auto soundsBefore = dynamic_cast<platform::RecordingAudio&>(bobApp.audio()).played.size();
    bobScreen->seams().showNoticesAfterLoadingSinceTimeStamp(*bobScreen, 0);
    settleAll(bobApp);
    ASSERT_EQ(bobChat->messages().size(), 2U) << "the open chat was updated";
    const auto& played = dynamic_cast<platform::RecordingAudio&>(bobApp.audio()).played;
    ASSERT_GT(played.size(), soundsBefore);
    EXPECT_EQ(played.back(), "chatMessage");
    EXPECT_NE(bobApp.dropDownAlert().currentAlertViewMessage(), ann.username + " says: Your move")
        << "no banner on the game screen";
    EXPECT_FALSE(bobStore.userDefaultsValueForKey(wd::userDefaultKeys::currentPushMessage).has_value());

    // Bob answers and closes the chat; his marker stays down, ann's comes up.
    send(bobApp, *bobChat, "Thanks, ann");
    closeChat(bobApp, *bobChat);
    updateMarker(bobApp, *bobScreen);
    bobApp.advance(Millis{400});
    EXPECT_LT(markerAlpha(*bobScreen), 0.01);
    record = chatRecord(ann, match.chatId);
    EXPECT_EQ(record["readByBlue"], false);
    EXPECT_EQ(record["readByRed"], true);
    updateMarker(annApp, *annScreen);
    ASSERT_TRUE(waitFor(annApp, [&] { return markerAlpha(*annScreen) > 0.99; }));

    // Ann reads it: bob's reply on the left in Red, hers on the right in Blue; her flag is set.
    annChat = openChat(annApp, *annScreen);
    ASSERT_NE(annChat, nullptr);
    ASSERT_EQ(annChat->messages().size(), 3U);
    EXPECT_EQ(bubbleColor(annApp, *annChat, 2), wd::red);
    EXPECT_FALSE(onTheRight(*annChat, 2));
    EXPECT_EQ(bubbleColor(annApp, *annChat, 1), wd::blue);
    EXPECT_TRUE(onTheRight(*annChat, 1));
    EXPECT_EQ(chatRecord(ann, match.chatId)["readByBlue"], true);
    closeChat(annApp, *annChat);
    updateMarker(annApp, *annScreen);
    annApp.advance(Millis{400});
    EXPECT_LT(markerAlpha(*annScreen), 0.01);
}

}  // namespace
