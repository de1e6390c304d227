#pragma once
// The backend REST client: every request to the Parse Server goes through here.
//
// Each operation sends one request and returns its handle at once; the callback, when
// given, is called later (from the transport's poll) with one ParseResponse. Operations
// that take a record by reference first erase its "createdAt" and "updatedAt" (the
// server refuses them back), so the caller's own record loses them. Records are JSON
// bodies here; this client knows nothing of matches or users.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "platform/Http.h"

namespace platform {
class Settings;
}

namespace wd {

struct ParseConfig {
    std::string serverURL = "http://127.0.0.1:1337/parse";
    std::string appId;
    std::string apiKey;
    platform::Millis timeout{20000};
    // The largest answer taken in; a longer one is cut off and reported as an error.
    std::size_t maxAnswerBytes = 32U << 20U;

    // From the settings parseServerURL, parseAppId, parseAPIKey, httpTimeoutMs and
    // httpMaxAnswerBytes.
    [[nodiscard]] static ParseConfig fromSettings(const platform::Settings& settings);
};

// The record that ends every request ("parseResponse").
struct ParseResponse {
    platform::RequestId requestId = 0;
    std::string requestType;  // the resource kind; "ERROR" for an HTTP status of 400 or more
    nlohmann::json response;  // the decoded answer (an object); null on any failure
    std::optional<int> code;  // none on success
    std::string error;        // empty on success, never empty on failure
    nlohmann::json results;   // the answer's "results" list when it has one, else null
    int status = 0;           // the HTTP status; -1 when no whole answer came, 0 when nothing was sent

    [[nodiscard]] bool succeeded() const { return error.empty() && response.is_object(); }
};

using ParseCallback = std::function<void(const ParseResponse&)>;

class Parse {
public:
    using Json = nlohmann::json;
    using RequestId = platform::RequestId;

    static constexpr const char* timedOutText = "The request timed out.";
    static constexpr const char* notLoggedInText = "User must be logged in first, sessionToken cannot be nil.";
    // The code of the error record for an answer that grew past ParseConfig::maxAnswerBytes.
    static constexpr int answerTooLargeCode = 116;

    // The transport must outlive the client.
    Parse(platform::HttpTransport& transport, ParseConfig config);
    ~Parse();
    Parse(const Parse&) = delete;
    Parse& operator=(const Parse&) = delete;

    // Objects of a class ("Games", "InGameChat").
    RequestId createObject(const std::string& className, Json& object, ParseCallback callback = {});
    RequestId createObject(const std::string& className, Json&& object, ParseCallback callback = {}) {
        return createObject(className, object, std::move(callback));
    }
    RequestId getObject(const std::string& className, const std::string& objectId, ParseCallback callback = {});
    // Saves the whole record.
    RequestId updateObject(const std::string& className, const std::string& objectId, Json& object,
                           ParseCallback callback = {});
    RequestId updateObject(const std::string& className, const std::string& objectId, Json&& object,
                           ParseCallback callback = {}) {
        return updateObject(className, objectId, object, std::move(callback));
    }
    RequestId deleteObject(const std::string& className, const std::string& objectId, ParseCallback callback = {});
    // A query: members such as "where" (a Parse query object) and "limit".
    RequestId getObjects(const std::string& className, const Json& query, ParseCallback callback = {});

    // Users.
    RequestId getUsers(const Json& query, ParseCallback callback = {});
    RequestId getUser(const std::string& objectId, ParseCallback callback = {});
    RequestId createUser(Json& user, ParseCallback callback = {});
    RequestId createUser(Json&& user, ParseCallback callback = {}) { return createUser(user, std::move(callback)); }
    // The logged-in user (GET users/me). Needs a session token, as updateUser.
    RequestId getMe(ParseCallback callback = {});
    // Credentials {username, password} go in a POST body, never in the URL.
    RequestId loginUser(Json& credentials, ParseCallback callback = {});
    RequestId loginUser(Json&& credentials, ParseCallback callback = {}) {
        return loginUser(credentials, std::move(callback));
    }
    // Needs a session token; without one nothing is sent and the callback is called at
    // once with an error record (handle 0).
    RequestId updateUser(const std::string& objectId, Json& fields, ParseCallback callback = {});
    RequestId updateUser(const std::string& objectId, Json&& fields, ParseCallback callback = {}) {
        return updateUser(objectId, fields, std::move(callback));
    }
    // Needs a session token, as updateUser.
    RequestId deleteUser(const std::string& objectId, ParseCallback callback = {});
    RequestId requestPassword(const std::string& email, ParseCallback callback = {});
    // Ends the given session on the backend (POST logout), so its token stops working;
    // the token held by the client is neither sent instead nor changed. It is finished even
    // when the client is destroyed first (finishBeforeClosing).
    RequestId logOut(const std::string& sessionToken, ParseCallback callback = {});

    RequestId appOpened(ParseCallback callback = {});
    // The push request {where, data} goes to the backend function "sendPush", which checks
    // the caller's session; the client holds no master key.
    RequestId sendPush(Json& payload, ParseCallback callback = {});
    RequestId sendPush(Json&& payload, ParseCallback callback = {}) { return sendPush(payload, std::move(callback)); }

    RequestId createInstallation(const Json& fields, ParseCallback callback = {});
    RequestId updateInstallation(const std::string& objectId, Json& fields, ParseCallback callback = {});
    RequestId updateInstallation(const std::string& objectId, Json&& fields, ParseCallback callback = {}) {
        return updateInstallation(objectId, fields, std::move(callback));
    }
    RequestId getInstallation(const std::string& objectId, ParseCallback callback = {});
    RequestId getConfig(ParseCallback callback = {});
    // A cloud function; null or empty params are sent as {"": ""}.
    RequestId run(const std::string& name, const Json& params = nullptr, ParseCallback callback = {});

    // The session is taken only from the answers of login, sign-up and getMe; a token in
    // any other record (a fetched match, a user) is data, never the client's session.
    const std::string& setSessionToken(std::string token);
    [[nodiscard]] std::optional<std::string> getSessionToken() const;
    void clearSessionToken();

    // This device's installation id, sent as X-Parse-Installation-Id on every request made
    // from now on; empty text stops sending it.
    void setInstallationId(std::string installationId);
    [[nodiscard]] const std::string& installationId() const { return installationId_; }

    // A request still pending when the client is destroyed is normally cancelled; this one
    // is left to finish (its callback is then never called).
    void finishBeforeClosing(RequestId id);

    // Receives the record of a request sent without a callback.
    ParseCallback dispatcher;

    [[nodiscard]] std::size_t pendingRequestCount() const { return requestQueue_.size(); }

private:
    // What a request's answer may do beyond reaching its callback.
    enum class Answer { plain, opensSession };

    struct QueueEntry {
        RequestId requestId;
        std::string requestType;
        ParseCallback callback;
        Answer answer = Answer::plain;
        bool finishBeforeClosing = false;
    };

    RequestId sendWithBody(const std::string& method, const std::string& path, const std::string& kind,
                           const Json* body, ParseCallback callback, Answer answer = Answer::plain);
    RequestId sendQuery(const std::string& path, const std::string& kind, const Json& query,
                        ParseCallback callback);
    RequestId start(platform::HttpRequest request, const std::string& kind, ParseCallback callback,
                    Answer answer = Answer::plain, const std::string* sessionToken = nullptr);
    RequestId refuseWithoutSession(ParseCallback& callback);
    // With the given session token in place of the one held, when one is given.
    [[nodiscard]] std::vector<std::pair<std::string, std::string>> headers(
        const std::string* sessionToken = nullptr) const;
    void complete(RequestId id, const platform::HttpResponse& answer);
    [[nodiscard]] std::optional<ParseResponse> recordFor(const platform::HttpResponse& answer,
                                                         const std::string& kind, Answer expected);

    platform::HttpTransport& transport_;
    ParseConfig config_;
    std::optional<std::string> sessionToken_;
    std::string installationId_;
    std::vector<QueueEntry> requestQueue_;
};

// The query string of a GET: `where` JSON-encoded, every key and value percent-encoded.
[[nodiscard]] std::string encodeParseQuery(const nlohmann::json& query);

}  // namespace wd
