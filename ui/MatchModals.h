#pragma once
// The toolkit's modals as the match model asks for them (match/Modals.h): the queued alert,
// the text-entry dialog and the busy overlay, each passed on to the app-wide widget.
#include "match/Modals.h"

namespace wd {

class AlertView;
class AlertViewLogin;
class ProgressHUD;

class MatchModals final : public AlertPresenter, public EntryDialogPresenter, public BusyOverlay {
public:
    MatchModals(AlertView& alertView, AlertViewLogin& alertViewLogin, ProgressHUD& progressHUD);

    void show(Alert alert) override;
    void show(Entry entry) override;
    void showWithMessage(const std::string& message) override;
    void hide() override;

private:
    AlertView& alertView_;
    AlertViewLogin& alertViewLogin_;
    ProgressHUD& progressHUD_;
};

}  // namespace wd
