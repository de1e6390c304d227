#pragma once
// A small blocking HTTP client for the backend tests: plain libcurl, one request at a
// time, JSON in and out, against the local Parse Server named by the environment.
#include <curl/curl.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace wdtest {

struct BackendConfig {
    std::string serverUrl;  // without the trailing "/", such as http://127.0.0.1:1337/parse
    std::string appId;
    std::string apiKey;
    std::string pushDir;
    std::string mailDir;  // empty when WD_MAIL_DIR is unset

    // From WD_PARSE_SERVER_URL, WD_PARSE_APP_ID, WD_PARSE_API_KEY and WD_PUSH_DIR; none when one is unset.
    static std::optional<BackendConfig> fromEnvironment();
};

struct BackendReply {
    long status = -1;      // -1: no answer at all
    nlohmann::json body;   // null when the answer is not JSON
    std::string text;      // the answer as it came
};

class BackendClient {
public:
    explicit BackendClient(BackendConfig config);
    ~BackendClient();
    BackendClient(const BackendClient&) = delete;
    BackendClient& operator=(const BackendClient&) = delete;

    // path follows the server URL ("users", "classes/Games/abc"); a token adds the session header.
    BackendReply get(const std::string& path, const std::string& token = {});
    BackendReply post(const std::string& path, const nlohmann::json& body, const std::string& token = {});
    BackendReply put(const std::string& path, const nlohmann::json& body, const std::string& token = {});
    BackendReply remove(const std::string& path, const std::string& token = {});

    // GET path?where=...&limit=... with the where clause JSON-encoded and percent-encoded.
    BackendReply query(const std::string& path, const nlohmann::json& where, int limit,
                       const std::string& token = {});

    static std::string percentEncode(const std::string& text);
    [[nodiscard]] const BackendConfig& config() const { return config_; }

private:
    BackendReply send(const char* method, const std::string& path, const std::string* body,
                      const std::string& token);

    BackendConfig config_;
    CURL* curl_;
};

}  // namespace wdtest
