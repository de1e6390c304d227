/*
 * Adapts three modal interfaces to the widgets it holds by reference, which must outlive it. Alert
 * and entry requests are taken by value so that their texts and callbacks can be moved on, with
 * the callbacks wrapped to fit each widget's signature.
 */
#include "ui/MatchModals.h"

#include "ui/AlertView.h"
#include "ui/AlertViewLogin.h"
#include "ui/ProgressHUD.h"

namespace wd {

namespace {

AlertView::Callback onRelease(std::function<void()> action) {
    // An empty action stays an empty callback. Wrapping it would give a callback that looks set
    // but throws std::bad_function_call when invoked.
    if (!action) return {};
    return [action = std::move(action)](const platform::ButtonEvent&) { action(); };
}

}  // namespace

MatchModals::MatchModals(AlertView& alertView, AlertViewLogin& alertViewLogin, ProgressHUD& progressHUD)
    : alertView_(alertView), alertViewLogin_(alertViewLogin), progressHUD_(progressHUD) {}

void MatchModals::show(Alert alert) {
    alertView_.show(std::move(alert.title), std::move(alert.message), std::move(alert.negativeActionTitle),
                    std::move(alert.positiveActionTitle), onRelease(std::move(alert.negativeCallback)),
                    onRelease(std::move(alert.positiveCallback)));
}

void MatchModals::show(Entry entry) {
    AlertViewLogin::EntryCallback submitted;
    // The dialog's kind decides which callback counts: password-only passes on just the text, the
    // other kind username and text, with a missing username sent as "". If the matching callback
    // is empty, `submitted` stays empty too.
    if (entry.requirePasswordOnly) {
        if (entry.submittedText)
            submitted = [fn = std::move(entry.submittedText)](const AlertViewLoginEntry& e) { fn(e.text); };
    } else if (entry.submittedUsernameAndPassword) {
        submitted = [fn = std::move(entry.submittedUsernameAndPassword)](const AlertViewLoginEntry& e) {
            fn(e.username.value_or(""), e.text);
        };
    }
    alertViewLogin_.show(std::move(entry.title), std::move(entry.negativeActionTitle),
                         std::move(entry.positiveActionTitle), std::move(submitted), entry.requirePasswordOnly,
                         std::move(entry.passwordFieldOverridePlaceholder),
                         std::move(entry.forgotPasswordButtonPressed));
}

void MatchModals::showWithMessage(const std::string& message) { progressHUD_.newWithMessage(message); }

void MatchModals::hide() {
    // Does nothing when no overlay is current.
    if (auto current = progressHUD_.currentProgressHUD()) current->hide();
}

}  // namespace wd
