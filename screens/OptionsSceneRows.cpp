// Which rows the options screen has: by login, by e-mail address and by the link settings.
#include "core/AppState.h"
#include "core/Defaults.h"
#include "core/LocalizedStrings.h"
#include "screens/OptionsScene.h"

namespace wd {
namespace {

// The condition on which a row appears. optionCellsFor answers each value from the user record or
// the app state. A new value needs its own case there: shown starts out true, so a value without a
// case would show its row to everybody.
enum class Shown { always, loggedIn, hasEmail, kickstarter, purchaseBoardGame };

// One row as fixed data. The id does three jobs: it is the localization key of the title, the id
// handed on in the cell, and the string that optionCellsFor compares to find the row's value or
// link. Renaming one here means renaming it in those comparisons too.
struct RowRule {
    const char* id;
    const char* accessory;
    const char* category;
    Shown shown;
    const char* textFile = nullptr;
};

// Cells come out in this order, because rows are skipped but never moved. Rows of one category
// stand next to each other.
const RowRule rows[] = {
    {"optionPushChatMessages", OptionsScene::checkbox, "categoryGameOptions", Shown::loggedIn},
    {"optionAllowRandom", OptionsScene::checkbox, "categoryGameOptions", Shown::loggedIn},
    {"optionPlaySounds", OptionsScene::checkbox, "categoryGameOptions", Shown::always},
    {"optionWantsHomeMessage", OptionsScene::checkbox, "categoryGameOptions", Shown::loggedIn},
    {"optionWantsEmails", OptionsScene::checkbox, "categoryAccount", Shown::hasEmail},
    {"optionMyStats", OptionsScene::disclosure, "categoryAccount", Shown::loggedIn},
    {"optionRules", OptionsScene::disclosure, "categoryInformation", Shown::always, "rules_"},
    {"optionFAQ", OptionsScene::disclosure, "categoryInformation", Shown::always, "faq_"},
    {"optionCredits", OptionsScene::disclosure, "categoryInformation", Shown::always, "credits_"},
    {"optionTerms", OptionsScene::disclosure, "categoryInformation", Shown::always, "terms_"},
    {"optionPrivacy", OptionsScene::disclosure, "categoryInformation", Shown::always, "privacy_"},
    {"optionSendFeedback", OptionsScene::disclosure, "categoryFeedback", Shown::always},
    {"optionWriteReview", OptionsScene::disclosure, "categoryFeedback", Shown::always},
    {"optionVisitWendrakeWebsite", OptionsScene::disclosure, "categoryLinks", Shown::always},
    {"optionVisitWendrakeFacebookWebsite", OptionsScene::disclosure, "categoryLinks", Shown::always},
    {"optionVisitWendrakeTwitterWebsite", OptionsScene::disclosure, "categoryLinks", Shown::always},
    {"optionVisitWendrakeYouTube", OptionsScene::disclosure, "categoryLinks", Shown::always},
    {"optionVisitTheWendrakeKickstarterWebsite", OptionsScene::disclosure, "categoryLinks", Shown::kickstarter},
    {"optionPurchaseBoardGame", OptionsScene::disclosure, "categoryLinks", Shown::purchaseBoardGame},
};

bool flag(const std::optional<bool>& v) { return v.value_or(false); }

}  // namespace

// Goes through the table once and builds a cell for every row whose condition holds. With nobody
// logged in, no e-mail address and both link settings off, 12 of the 19 rows remain.
std::vector<OptionCellInfo> optionCellsFor(const OptionRowInputs& in) {
    const UserRecord& u = in.user;
    const bool loggedIn = u.isLoggedIn();
    // An address that is present but empty counts as none. Login plays no part in this test.
    const bool hasEmail = u.email.has_value() && !u.email->empty();
    std::vector<OptionCellInfo> out;
    for (const RowRule& r : rows) {
        const std::string id = r.id;
        bool shown = true;
        switch (r.shown) {
            case Shown::always: break;
            case Shown::loggedIn: shown = loggedIn; break;
            case Shown::hasEmail: shown = hasEmail; break;
            case Shown::kickstarter: shown = in.appState.kickstarterShowLink; break;
            case Shown::purchaseBoardGame: shown = in.appState.purchaseBoardGameShowLink; break;
        }
        if (!shown) continue;
        OptionCellInfo c;
        c.title = in.strings.localize(id);
        c.accessoryType = r.accessory;
        c.id = id;
        c.category = in.strings.localize(r.category);
        // Nobody logged in: every preference reads off.
        if (id == "optionPushChatMessages") c.currentValue = loggedIn && flag(u.wantsChatMessages);
        if (id == "optionAllowRandom") c.currentValue = loggedIn && flag(u.wantsRandomOpponents);
        // The sound setting comes from the caller and not from the user record, so it keeps its
        // value without a login.
        if (id == "optionPlaySounds") c.currentValue = in.soundsOn;
        if (id == "optionWantsHomeMessage") c.currentValue = loggedIn && flag(u.wantsHomeMessage);
        // This row appears by address and not by login, so a record with an address but no login
        // shows it switched off.
        if (id == "optionWantsEmails") c.currentValue = loggedIn && flag(u.wantsEmails);
        if (r.textFile) {
            c.textFile = r.textFile;
            c.destinationSceneName = "textDocumentDisplayScene";
        }
        const Defaults& d = in.defaults;
        if (id == "optionVisitWendrakeWebsite") c.url = d.linkWeb;
        if (id == "optionVisitWendrakeFacebookWebsite") c.url = d.linkFacebook;
        if (id == "optionVisitWendrakeTwitterWebsite") c.url = d.linkTwitter;
        if (id == "optionVisitWendrakeYouTube") c.url = d.linkYouTube;
        // Whether the row appears depends on kickstarterShowLink alone. If no address came with
        // it, the cell carries an empty url.
        if (id == "optionVisitTheWendrakeKickstarterWebsite") c.url = in.appState.kickstarterURL.value_or("");
        if (id == "optionPurchaseBoardGame") c.url = in.appState.purchaseBoardGameURL.value_or("");
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace wd
