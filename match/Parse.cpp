/*
 * Turns calls on the backend into HTTP requests and their answers into ParseResponse records. The
 * public calls build a path and body and end in start(), which adds the headers and limits, hands
 * the request to the transport and queues an entry with its callback. When the transport answers,
 * complete() takes that entry out, recordFor() judges the answer, and the record goes to the
 * callback, or to the dispatcher when the request had none. The held session token is shared
 * state: it goes out with later requests and is replaced by answers to requests marked
 * opensSession.
 */
#include "match/Parse.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "platform/JsonParse.h"
#include "platform/PercentEncoding.h"
#include "platform/Settings.h"

namespace wd {
namespace {

using Json = nlohmann::json;

// Parse's own code for an answer that is not the JSON it should be.
constexpr int invalidAnswerCode = 107;

// Invalid UTF-8 in outside text is replaced, never thrown over.
std::string encodeJson(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// One path segment; an id from outside can't reach another resource.
std::string segment(const std::string& text) { return platform::percentEncode(text); }

// Works on the caller's own object, which has lost both fields once the call returns. The kind
// test comes first because erasing by key throws on JSON that is no object; a missing key is no
// error.
void dropTimeStamps(Json& object) {
    if (!object.is_object()) return;
    object.erase("createdAt");
    object.erase("updatedAt");
}

std::string errorTextOf(const Json& body, int status) {
    if (body.is_object()) {
        const auto it = body.find("error");
        if (it != body.end() && it->is_string() && !it->get<std::string>().empty()) return it->get<std::string>();
    }
    return "The server answered with an error (HTTP " + std::to_string(status) + ").";
}

// Only a JSON integer counts: a code stored as the text "209" or as 209.0 gives none, and
// recordFor then falls back to the HTTP status.
std::optional<int> codeOf(const Json& body) {
    if (!body.is_object()) return std::nullopt;
    const auto it = body.find("code");
    if (it == body.end() || !it->is_number_integer()) return std::nullopt;
    // A code that no int holds would wrap into another (4294967505 into 209, a bad session).
    if (it->is_number_unsigned()) {
        // The parser stores non-negative integers as unsigned and negative ones as signed, so each
        // form is compared with the int range in its own type before the cast.
        const auto u = it->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(u);
    }
    const auto v = it->get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(v);
}

}  // namespace

ParseConfig ParseConfig::fromSettings(const platform::Settings& settings) {
    ParseConfig config;
    config.serverURL = settings.getOr("parseServerURL", config.serverURL);
    config.appId = settings.getOr("parseAppId", "");
    config.apiKey = settings.getOr("parseAPIKey", "");
    // A timeout of 0 or less becomes 1 ms.
    config.timeout = platform::Millis{std::max(1LL, settings.getInt("httpTimeoutMs", config.timeout.count()))};
    const long long maxAnswer =
        settings.getInt("httpMaxAnswerBytes", static_cast<long long>(config.maxAnswerBytes));
    // Raised to at least 1 before the cast: a setting of -1 would otherwise turn into the largest
    // size_t and lift the limit altogether.
    config.maxAnswerBytes = static_cast<std::size_t>(std::max(1LL, maxAnswer));
    return config;
}

// Gives key=value pairs joined by &, in the key order of the JSON object: {"order": "score",
// "limit": 10} becomes limit=10&order=score. Texts go in without JSON quotes, except under
// "where", whose value is always written as JSON. Anything but an object gives empty text.
std::string encodeParseQuery(const Json& query) {
    std::string text;
    if (!query.is_object()) return text;
    for (const auto& [key, value] : query.items()) {
        const std::string plain = value.is_string() && key != "where" ? value.get<std::string>() : encodeJson(value);
        if (!text.empty()) text += '&';
        text += platform::percentEncode(key) + '=' + platform::percentEncode(plain);
    }
    return text;
}

Parse::Parse(platform::HttpTransport& transport, ParseConfig config)
    : transport_(transport), config_(std::move(config)) {
    // The paths are appended without a leading slash, so the base must end in one: ".../parse"
    // becomes ".../parse/" and a login goes to ".../parse/login". The empty test must come first,
    // since back() needs a character.
    if (config_.serverURL.empty() || config_.serverURL.back() != '/') config_.serverURL += '/';
}

// The handler given to the transport holds `this`, so no open request may be left attached to it.
// Requests marked by finishBeforeClosing are detached, the others cancelled.
Parse::~Parse() {
    for (const auto& entry : requestQueue_) {
        if (entry.finishBeforeClosing)
            transport_.detach(entry.requestId);
        else
            transport_.cancel(entry.requestId);
    }
}

// A token passed in wins over the held one, which lets logOut name the session it ends whatever
// sessionToken_ holds by then. With neither, the session header is left out.
std::vector<std::pair<std::string, std::string>> Parse::headers(const std::string* sessionToken) const {
    std::vector<std::pair<std::string, std::string>> list{
        {"X-Parse-Application-Id", config_.appId},
        {"X-Parse-REST-API-Key", config_.apiKey},
    };
    if (sessionToken)
        list.emplace_back("X-Parse-Session-Token", *sessionToken);
    else if (sessionToken_)
        list.emplace_back("X-Parse-Session-Token", *sessionToken_);
    if (!installationId_.empty()) list.emplace_back("X-Parse-Installation-Id", installationId_);
    list.emplace_back("Content-Type", "application/json");
    return list;
}

Parse::RequestId Parse::start(platform::HttpRequest request, const std::string& kind, ParseCallback callback,
                              Answer answer, const std::string* sessionToken) {
    request.headers = headers(sessionToken);
    request.timeout = config_.timeout;
    request.maxAnswerBytes = config_.maxAnswerBytes;
    // The handler is built before send() returns the id, so it shares a slot that is filled
    // afterwards. The transport must therefore answer only after send() has returned: until then
    // the slot reads 0 and the queue has no entry to find.
    auto handle = std::make_shared<RequestId>(0);
    const RequestId id = transport_.send(std::move(request), [this, handle](const platform::HttpResponse& answer) {
        complete(*handle, answer);
    });
    *handle = id;
    requestQueue_.push_back({id, kind, std::move(callback), answer});
    return id;
}

// The body is turned into text before this returns, so a caller may pass the address of a local,
// as requestPassword and run do.
Parse::RequestId Parse::sendWithBody(const std::string& method, const std::string& path, const std::string& kind,
                                     const Json* body, ParseCallback callback, Answer answer) {
    platform::HttpRequest request;
    request.method = method;
    request.url = config_.serverURL + path;
    if (body) request.body = encodeJson(*body);
    return start(std::move(request), kind, std::move(callback), answer);
}

Parse::RequestId Parse::sendQuery(const std::string& path, const std::string& kind, const Json& query,
                                  ParseCallback callback) {
    platform::HttpRequest request;
    request.method = "GET";
    request.url = config_.serverURL + path;
    if (const std::string text = encodeParseQuery(query); !text.empty()) request.url += '?' + text;
    return start(std::move(request), kind, std::move(callback));
}

// Nothing is sent: the callback runs at once, before the caller gets the returned 0, and the
// dispatcher is not told when there is no callback.
Parse::RequestId Parse::refuseWithoutSession(ParseCallback& callback) {
    if (callback) {
        ParseResponse record;
        record.requestType = "ERROR";
        record.error = notLoggedInText;
        callback(record);
    }
    return 0;
}

Parse::RequestId Parse::createObject(const std::string& className, Json& object, ParseCallback callback) {
    dropTimeStamps(object);
    return sendWithBody("POST", "classes/" + segment(className), "classes", &object, std::move(callback));
}

Parse::RequestId Parse::getObject(const std::string& className, const std::string& objectId,
                                  ParseCallback callback) {
    return sendWithBody("GET", "classes/" + segment(className) + '/' + segment(objectId), "classes", nullptr,
                        std::move(callback));
}

Parse::RequestId Parse::updateObject(const std::string& className, const std::string& objectId, Json& object,
                                     ParseCallback callback) {
    dropTimeStamps(object);
    return sendWithBody("PUT", "classes/" + segment(className) + '/' + segment(objectId), "classes", &object,
                        std::move(callback));
}

Parse::RequestId Parse::deleteObject(const std::string& className, const std::string& objectId,
                                     ParseCallback callback) {
    return sendWithBody("DELETE", "classes/" + segment(className) + '/' + segment(objectId), "classes", nullptr,
                        std::move(callback));
}

Parse::RequestId Parse::getObjects(const std::string& className, const Json& query, ParseCallback callback) {
    return sendQuery("classes/" + segment(className), "classes", query, std::move(callback));
}

// The answers carry the kind "classes", as those of getObjects do, while getUser's carry "users";
// code that looks at requestType must expect that.
Parse::RequestId Parse::getUsers(const Json& query, ParseCallback callback) {
    return sendQuery("users", "classes", query, std::move(callback));
}

Parse::RequestId Parse::getUser(const std::string& objectId, ParseCallback callback) {
    return sendWithBody("GET", "users/" + segment(objectId), "users", nullptr, std::move(callback));
}

Parse::RequestId Parse::createUser(Json& user, ParseCallback callback) {
    dropTimeStamps(user);
    return sendWithBody("POST", "users", "users", &user, std::move(callback), Answer::opensSession);
}

// Marked opensSession, so a token in the answer replaces the held one; an answer without a token
// leaves it as it was.
Parse::RequestId Parse::getMe(ParseCallback callback) {
    if (!sessionToken_) return refuseWithoutSession(callback);
    return sendWithBody("GET", "users/me", "users", nullptr, std::move(callback), Answer::opensSession);
}

Parse::RequestId Parse::loginUser(Json& credentials, ParseCallback callback) {
    dropTimeStamps(credentials);
    return sendWithBody("POST", "login", "login", &credentials, std::move(callback), Answer::opensSession);
}

Parse::RequestId Parse::updateUser(const std::string& objectId, Json& fields, ParseCallback callback) {
    if (!sessionToken_) return refuseWithoutSession(callback);
    dropTimeStamps(fields);
    return sendWithBody("PUT", "users/" + segment(objectId), "users", &fields, std::move(callback));
}

Parse::RequestId Parse::deleteUser(const std::string& objectId, ParseCallback callback) {
    if (!sessionToken_) return refuseWithoutSession(callback);
    return sendWithBody("DELETE", "users/" + segment(objectId), "users", nullptr, std::move(callback));
}

Parse::RequestId Parse::requestPassword(const std::string& email, ParseCallback callback) {
    const Json body{{"email", email}};
    return sendWithBody("POST", "requestPasswordReset", "users", &body, std::move(callback));
}

// The token is copied into the headers during the call, so the reference need not outlive it, and
// the held token is neither used nor cleared here.
Parse::RequestId Parse::logOut(const std::string& sessionToken, ParseCallback callback) {
    if (sessionToken.empty()) return refuseWithoutSession(callback);
    platform::HttpRequest request;
    request.method = "POST";
    request.url = config_.serverURL + "logout";
    request.body = "{}";
    const RequestId id = start(std::move(request), "logout", std::move(callback), Answer::plain, &sessionToken);
    // Must follow start(), which queues the entry that this marks; the logout then survives the
    // destruction of this object.
    finishBeforeClosing(id);
    return id;
}

Parse::RequestId Parse::appOpened(ParseCallback callback) {
    const Json body{{"at", ""}};
    return sendWithBody("POST", "events/AppOpened", "events", &body, std::move(callback));
}

Parse::RequestId Parse::sendPush(Json& payload, ParseCallback callback) {
    dropTimeStamps(payload);
    return sendWithBody("POST", "functions/sendPush", "push", &payload, std::move(callback));
}

Parse::RequestId Parse::createInstallation(const Json& fields, ParseCallback callback) {
    return sendWithBody("POST", "installations", "installations", &fields, std::move(callback));
}

Parse::RequestId Parse::updateInstallation(const std::string& objectId, Json& fields, ParseCallback callback) {
    dropTimeStamps(fields);
    return sendWithBody("PUT", "installations/" + segment(objectId), "installations", &fields,
                        std::move(callback));
}

Parse::RequestId Parse::getInstallation(const std::string& objectId, ParseCallback callback) {
    return sendWithBody("GET", "installations/" + segment(objectId), "installations", nullptr,
                        std::move(callback));
}

Parse::RequestId Parse::getConfig(ParseCallback callback) {
    return sendWithBody("GET", "config", "config", nullptr, std::move(callback));
}

Parse::RequestId Parse::run(const std::string& name, const Json& params, ParseCallback callback) {
    const bool none = params.is_null() || (params.is_object() && params.empty());
    const Json body = none ? Json{{"", ""}} : params;
    return sendWithBody("POST", "functions/" + segment(name), "functions", &body, std::move(callback));
}

// The reference is to the held token itself: a later login answer changes the text it shows, and
// clearSessionToken() ends its life.
const std::string& Parse::setSessionToken(std::string token) {
    sessionToken_ = std::move(token);
    return *sessionToken_;
}

std::optional<std::string> Parse::getSessionToken() const { return sessionToken_; }

void Parse::clearSessionToken() { sessionToken_.reset(); }

void Parse::setInstallationId(std::string installationId) { installationId_ = std::move(installationId); }

// An id that is 0, unknown or already answered has no entry and is ignored.
void Parse::finishBeforeClosing(RequestId id) {
    const auto it = std::find_if(requestQueue_.begin(), requestQueue_.end(),
                                 [id](const QueueEntry& entry) { return entry.requestId == id; });
    if (it != requestQueue_.end()) it->finishBeforeClosing = true;
}

void Parse::complete(RequestId id, const platform::HttpResponse& answer) {
    std::string kind;
    ParseCallback callback;
    Answer expected = Answer::plain;
    const auto it = std::find_if(requestQueue_.begin(), requestQueue_.end(),
                                 [id](const QueueEntry& entry) { return entry.requestId == id; });
    if (it != requestQueue_.end()) {
        kind = it->requestType;
        callback = std::move(it->callback);
        expected = it->answer;
        // The entry is gone and its callback moved out before anything is called, because a
        // callback may start a new request and so change the queue during the call.
        requestQueue_.erase(it);
    }
    auto record = recordFor(answer, kind, expected);
    // An answer without a record ends here: neither the callback nor the dispatcher hears of it.
    if (!record) return;
    record->requestId = id;
    if (callback)
        callback(*record);
    else if (dispatcher)
        dispatcher(*record);
}

// Every failure sets an error text, but only an oversized answer or a status from 400 up changes
// requestType to "ERROR"; a timeout or an unreadable body keeps the request's kind. Callers should
// thus test the error, not the type.
std::optional<ParseResponse> Parse::recordFor(const platform::HttpResponse& answer, const std::string& kind,
                                              Answer expected) {
    ParseResponse record;
    record.requestType = kind;
    record.status = answer.status;
    // Tested before the status, since a cut-off body can come with a 200 and would then be
    // reported as unreadable JSON.
    if (answer.failure == platform::HttpFailure::tooLarge) {
        record.requestType = "ERROR";
        record.code = answerTooLargeCode;
        record.error = "The server's answer was larger than " + std::to_string(config_.maxAnswerBytes) +
                       " bytes and was cut off.";
        return record;
    }
    if (answer.status == -1) {
        record.code = -1;
        record.error = timedOutText;
        return record;
    }
    // Other statuses below 200, such as 0 or 101, give no record.
    if (answer.status < 200) return std::nullopt;

    const Json body = platform::parseJson(answer.body);
    if (answer.status >= 400) {
        record.requestType = "ERROR";
        record.code = codeOf(body);
        // An error page that is no JSON still gets a code: a 502 with HTML gives code 502 and the
        // text ending in "(HTTP 502).".
        if (!record.code) record.code = answer.status;
        record.error = errorTextOf(body, answer.status);
        return record;
    }
    if (body.is_discarded()) {
        record.code = invalidAnswerCode;
        record.error = "The server sent an answer that could not be read.";
        return record;
    }
    const auto results = body.is_object() ? body.find("results") : body.end();
    // A good answer is an object, and its "results", when present, a list: {"objectId": "a"} and
    // {"results": []} pass, while a bare list or {"results": {}} is refused.
    if (!body.is_object() || (results != body.end() && !results->is_array())) {
        record.code = invalidAnswerCode;
        record.error = "The server sent an answer of the wrong kind.";
        return record;
    }
    if (results != body.end()) record.results = *results;
    // Only requests that open a session may change the held token, so a "sessionToken" field in
    // some other answer has no effect. It is stored before complete() runs the callback, whose own
    // requests then already carry the new session.
    if (const auto token = body.find("sessionToken"); expected == Answer::opensSession && token != body.end() &&
                                                       token->is_string() && !token->get<std::string>().empty())
        sessionToken_ = token->get<std::string>();
    record.response = body;
    return record;
}

}  // namespace wd
