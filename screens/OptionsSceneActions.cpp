// What the options rows do: the documents, the statistics card, the review page, the feedback
// mail, the outside links, and the check boxes of the preferences.
#include "core/AppState.h"
#include "core/DatabaseManager.h"
#include "core/Defaults.h"
#include "core/HelperMethods.h"
#include "core/LocalizedStrings.h"
#include "core/TextFormat.h"
#include "match/Parse.h"
#include "match/User.h"
#include "platform/Analytics.h"
#include "platform/DesktopLauncher.h"
#include "platform/Files.h"
#include "platform/MailComposer.h"
#include "screens/OptionsScene.h"
#include "screens/TextDocumentDisplayScene.h"
#include "ui/AlertView.h"
#include "ui/MailReport.h"
#include "ui/AlertViewPlayerStats.h"
#include "ui/CheckBoxSwitch.h"
#include "ui/UiContext.h"

namespace wd {
namespace {

// The user record field each preference check box writes.
std::optional<bool> UserRecord::*preferenceField(const std::string& id, const char** name) {
    // The comma operator sets the key sent to the server and returns the matching record member in
    // one statement, which keeps the two paired. For "optionAllowRandom" the caller gets the key
    // "wantsRandomOpponents" and a pointer to the field of that name.
    if (id == "optionPushChatMessages") return *name = "wantsChatMessages", &UserRecord::wantsChatMessages;
    if (id == "optionAllowRandom") return *name = "wantsRandomOpponents", &UserRecord::wantsRandomOpponents;
    if (id == "optionWantsEmails") return *name = "wantsEmails", &UserRecord::wantsEmails;
    if (id == "optionWantsHomeMessage") return *name = "wantsHomeMessage", &UserRecord::wantsHomeMessage;
    // An unknown id leaves *name untouched, so the caller must test the returned pointer before
    // using the name.
    return nullptr;
}

}  // namespace

// The order of the tests decides: a text file wins over the id, and a plain url is tried last. A
// cell that matches no branch does nothing.
void OptionsScene::runAction(const OptionCellInfo& cell) {
    const Defaults& d = s_.ui.ui.defaults;
    if (cell.textFile) {
        openDocument(cell);
    } else if (cell.id == "optionMyStats") {
        statsCard_->newViewForUser(s_.user.loggedInUser);
    } else if (cell.id == "optionWriteReview") {
        // Platforms other than these two open nothing and log nothing. The event records the
        // press, whether or not the link could be opened.
        if (s_.platformName == "Android") {
            openLink(d.linkGooglePlayReview);
            s_.analytics.logEvent("Google Play Review Pressed");
        } else if (s_.platformName == "iOS") {
            openLink(d.linkAppleAppStoreReview);
            s_.analytics.logEvent("Apple Review Pressed");
        }
    } else if (cell.id == "optionSendFeedback") {
        sendFeedback();
    } else if (cell.url) {
        openLink(*cell.url);
    }
}

void OptionsScene::openDocument(const OptionCellInfo& cell) {
    // The locale is appended directly to the file name, so the name must bring its own separator:
    // "credits_" with locale "en" reads "TextDocs/credits_en.txt". The cell must have a textFile,
    // and if the resource cannot be read the user stays on this screen.
    const auto text = s_.files.readResource("TextDocs/" + *cell.textFile + s_.ui.strings.deviceLocale() + ".txt");
    if (!text) return;
    TextDocumentDisplayParams params{.previousSceneName = std::string(sceneName),
                                     .title = cell.title,
                                     .textToDisplay = *text,
                                     .alignment = std::string(*cell.textFile == "credits_" ? "center" : "left")};
    s_.helperMethods.pushToScene({.sceneName = cell.destinationSceneName.value_or(TextDocumentDisplayScene::sceneName),
                                  .effect = "slideLeft",
                                  .params = params.toSceneParams()});
}

void OptionsScene::sendFeedback() {
    const LocalizedStrings& strings = s_.ui.strings;
    platform::MailMessage mail;
    // Without a configured address the message is composed with no recipient.
    if (!s_.ui.ui.defaults.feedbackEmailAddress.empty()) mail.recipients = {s_.ui.ui.defaults.feedbackEmailAddress};
    mail.subject = strings.localize("emailFeedbackSubject");
    mail.body = strings.localize("emailFeedbackBody");
    reportMailResult(s_.alertView, strings, s_.mailComposer.compose(mail));
}

void OptionsScene::openLink(const std::string& url) {
    if (url.empty()) return;
    // The alert below is reached only when opening fails, and it shows the url so the user can
    // still use it elsewhere.
    if (s_.linkOpener.openURL(url)) return;
    const LocalizedStrings& strings = s_.ui.strings;
    s_.alertView.show(strings.localize("ALERT!"), formatText(strings.localize("No web browser is set up to open %s."), {url}), std::nullopt,
                      strings.localize("OK"));
}

// The box has already changed when this runs, so isOn is the new state and before is its opposite.
// Sounds are stored locally and undone at once on failure; the other preferences are sent to the
// server and undone when a failed answer arrives.
void OptionsScene::checkBoxPressed(const std::string& id, CheckBoxSwitch& box) {
    const bool isOn = box.isOn();
    const bool before = !isOn;
    if (id == "optionPlaySounds") {
        AppState& app = s_.ui.appState;
        app.playSounds = isOn;
        const auto stored = s_.database.userDefaultsUpdateValueWithKey(isOn ? "true" : "false", userDefaultKeys::sounds);
        if (stored.failed()) {
            // The preference stays as it was, here and in the store.
            app.playSounds = before;
            box.setState(before);
            preferenceNotSaved();
        }
        return;
    }
    const char* name = nullptr;
    const auto field = preferenceField(id, &name);
    UserRecord& user = s_.user.loggedInUser;
    // Past this point the field pointer and the object id may be dereferenced.
    if (!field || !user.hasObjectId()) return;
    // The record changes before the server answers, so the rest of the app sees the new choice at
    // once; the answer handler undoes it on failure.
    user.*field = isOn;
    // The answer may arrive after the box is gone, so it is held weakly and must not be kept alive
    // by the request.
    std::weak_ptr<platform::DisplayObject> weakBox = box.weak_from_this();
    User& users = s_.user;
    const std::string objectId = *user.objectId;
    // The part that uses this scene goes through the scene's scope. The record's rollback stays
    // outside it and captures the User object instead, so it does not depend on the scene.
    std::function<void()> revertBox = scope().guard([this, weakBox, before] {
        if (auto b = std::static_pointer_cast<CheckBoxSwitch>(weakBox.lock())) b->setState(before);
        preferenceNotSaved();
    });
    s_.parse.updateUser(objectId, nlohmann::json{{name, isOn}},
                        [&users, field, objectId, isOn, before, revertBox](const ParseResponse& answer) {
                            if (answer.succeeded()) return;
                            // The record goes back unless the user has changed since.
                            UserRecord& u = users.loggedInUser;
                            // If turning emails on fails, before is false and isOn is true: the
                            // field returns to false only if the same user is logged in and it is
                            // still true. A field changed in the meantime, or another account's
                            // record, is left alone.
                            if (u.objectId == objectId && u.*field == isOn) u.*field = before;
                            revertBox();
                        });
}

void OptionsScene::preferenceNotSaved() {
    const LocalizedStrings& strings = s_.ui.strings;
    s_.alertView.show(strings.localize("ALERT!"), strings.localize("preferenceNotSaved"), std::nullopt,
                      strings.localize("OK"));
}

}  // namespace wd
