/*
 * Turns the outcome of a mail attempt into at most one alert with a single OK button, its texts
 * looked up in `strings`.
 */
#include "ui/MailReport.h"

#include "core/LocalizedStrings.h"
#include "core/TextFormat.h"
#include "ui/AlertView.h"

namespace wd {

void reportMailResult(AlertView& alertView, const LocalizedStrings& strings, const platform::MailResult& result) {
    switch (result.outcome) {
        // Nothing is shown here, since the mail client has taken over; the saved case names the
        // file from `savedAs`.
        case platform::MailResult::Outcome::handedToMailClient: break;
        case platform::MailResult::Outcome::savedToOutbox:
            alertView.show(strings.localize("ALERT!"),
                           formatText(strings.localize("Your message was saved as %s."), {result.savedAs.string()}),
                           std::nullopt, strings.localize("OK"));
            break;
        case platform::MailResult::Outcome::unavailable:
            alertView.show(strings.localize("ERROR!"), strings.localize("mailUnavailable"), std::nullopt,
                           strings.localize("OK"));
            break;
    }
}

}  // namespace wd
