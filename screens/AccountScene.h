#pragma once
// The account screen, "accountScene": a five-field form where an account is created, where
// the logged-in user changes the e-mail address and the password, and where the account is
// deleted. Every visit builds it anew. One owner of the screen's state; its code is split by
// concern: AccountScene.cpp (lifecycle, layout, login state), AccountSceneForm.cpp (the
// fields, their editing and visibility, the form check), AccountSceneActions.cpp (sign-up,
// update and deletion).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "match/UserRecord.h"
#include "platform/EventLoop.h"
#include "platform/SceneManager.h"
#include "platform/ScrollView.h"
#include "platform/TextField.h"
#include "ui/UIServices.h"

namespace wd {

class AlertView;
class AlertViewLogin;
class DatabaseManager;
class GameManager;
class HelperMethods;
class LocalizedStrings;
class LoginManager;
struct MatchState;
class NavigationBar;
class Parse;
class Toolbar;
class User;
struct ParseResponse;
struct UiContext;

// One field of the form.
struct AccountFormField {
    const char* name;  // the label key
    bool isSecure;
    platform::InputType inputType;
    platform::ReturnKey returnKey;
    const char* placeholder;  // shown as written
    const char* propertyName;
};
[[nodiscard]] const std::vector<AccountFormField>& accountFormFields();

// What the form holds when a button is pressed.
struct AccountFormValues {
    std::string username, email, repeatEmail, password, repeatPassword;
};

// The form check: the first failure's message (already localised), none when the form
// passes. The e-mail address is only compared with its repeat.
[[nodiscard]] std::optional<std::string> accountFormCheck(const AccountFormValues& form, bool loggedIn,
                                                          const LocalizedStrings& strings);

class AccountScene final : public platform::Scene {
public:
    static constexpr const char* sceneName = "accountScene";
    static constexpr platform::Millis scrollTime{800};
    enum Button { createButton = 1, updateButton = 2, deleteButton = 3 };

    // Resigns from one match without a busy overlay; `landed` runs once the resignation's
    // save has answered, whatever the answer.
    using ResignFromMatch = std::function<void(const MatchState& match, std::function<void()> landed)>;

    struct Services {
        const UiContext& ui;
        AlertView& alertView;
        AlertViewLogin& alertViewLogin;
        Parse& parse;
        User& user;
        LoginManager& loginManager;
        GameManager& gameManager;
        DatabaseManager& database;
        HelperMethods& helperMethods;
        platform::EventLoop& eventLoop;  // the per-frame visibility check
        const platform::SceneManager& scenes;
        ResignFromMatch resignFromMatch;
        std::string platformName;
    };

    // A field on screen.
    struct FormField {
        const AccountFormField* descriptor = nullptr;
        int index = 0;  // 1 to 5
        std::shared_ptr<platform::GroupObject> displayGroup;
        std::shared_ptr<platform::TextObject> textFieldLabel;
        std::shared_ptr<platform::RectObject> background;
        std::shared_ptr<platform::TextField> field;
        std::shared_ptr<platform::TextObject> substituteLabel;
        bool shouldHide = false;
    };

    explicit AccountScene(Services services);
    ~AccountScene() override;

    void load(const platform::SceneEvent& event) override;
    void create(const platform::SceneEvent& event) override;
    void show(platform::ScenePhase phase, const platform::SceneParams& params) override;
    void hide(platform::ScenePhase phase) override;
    void destroy() override;

    void backAction();
    void toolbarPressed(int button);

    [[nodiscard]] FormField* field(const std::string& propertyName);
    [[nodiscard]] const std::vector<FormField>& fields() const { return fields_; }
    [[nodiscard]] NavigationBar* navigationBar() const { return bar_.get(); }
    [[nodiscard]] Toolbar* toolbar() const { return toolbar_.get(); }
    [[nodiscard]] platform::ScrollView* scrollView() const { return scrollView_.get(); }
    [[nodiscard]] AccountFormValues formValues() const;
    [[nodiscard]] bool isLeaving() const { return leaving_; }

private:
    // AccountScene.cpp
    void buildForm();
    void refreshForLoginState();
    void loginHook(const UserRecord& user);
    // AccountSceneForm.cpp
    void makeField(const AccountFormField& descriptor, int index, double top);
    void onInput(std::size_t which, const platform::UserInputEvent& e);
    void fillFormFromUser(const UserRecord& user);
    void clearForm();
    void checkVisibility();
    [[nodiscard]] std::string text(const char* propertyName) const;
    // AccountSceneActions.cpp
    [[nodiscard]] bool formPasses();
    [[nodiscard]] nlohmann::json accountBody(const AccountFormValues& form) const;
    void signUp();
    void signUpAnswered(nlohmann::json body, const ParseResponse& answer);
    void update();
    void updateWithPassword(nlohmann::json body, const std::string& typed);
    void updateAnswered(const nlohmann::json& body, const ParseResponse& answer);
    void askToDelete();
    void deleteWithPassword(const std::string& typed);
    void deleteAccount();
    void deletionAnswered(const ParseResponse& answer);
    void alert(const std::string& titleKey, const std::string& message);
    [[nodiscard]] const std::string& localize(const char* key) const;

    Services s_;
    std::shared_ptr<AccountScene*> self_;  // the login hook's way back while the screen lives
    std::vector<FormField> fields_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<Toolbar> toolbar_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    double gap_ = 0;
    double bandTop_ = 0, bandBottom_ = 0;
    platform::PollerId visibilityPoller_ = 0;
    bool leaving_ = false;
    bool deleting_ = false;
};

}  // namespace wd
