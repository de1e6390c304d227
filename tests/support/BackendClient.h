#pragma once
// A small blocking HTTP client for the backend tests: plain libcurl, one request at a
// time, JSON in and out, against the local Parse Server named by the environment.
#include <curl/curl.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace wdtest {

struct BackendConfig {
    std::string serverUrl;  // without the trailing "/", such as http://127.0.0.1:1337/parse
    std::string appId;
    std::string apiKey;
    std::string pushDir;
    std::string mailDir;  // empty when WD_MAIL_DIR is unset
    std::string masterKeyFile;  // WD_BACKEND_MASTER_KEY_FILE: the test's own server only

    // From WD_PARSE_SERVER_URL, WD_PARSE_APP_ID, WD_PARSE_API_KEY and WD_PUSH_DIR; none when one is unset.
    static std::optional<BackendConfig> fromEnvironment();
};

struct BackendReply {
    long status = -1;      // -1: no answer at all
    nlohmann::json body;   // null when the answer is not JSON
    std::string text;      // the answer as it came
    std::string headers;   // the answer's header lines as they came
};

class BackendClient {
public:
    explicit BackendClient(BackendConfig config);
    ~BackendClient();
    BackendClient(const BackendClient&) = delete;
    BackendClient& operator=(const BackendClient&) = delete;

    // path follows the server URL ("users", "classes/Games/abc"); a token adds the session
    // header, an installation id the device's installation-id header.
    BackendReply get(const std::string& path, const std::string& token = {}, const std::string& installationId = {});
    BackendReply post(const std::string& path, const nlohmann::json& body, const std::string& token = {},
                      const std::string& installationId = {});
    BackendReply put(const std::string& path, const nlohmann::json& body, const std::string& token = {},
                     const std::string& installationId = {});
    BackendReply remove(const std::string& path, const std::string& token = {},
                        const std::string& installationId = {});

    // GET path?where=...&limit=... with the where clause JSON-encoded and percent-encoded.
    BackendReply query(const std::string& path, const nlohmann::json& where, int limit,
                       const std::string& token = {});

    // With the server's master key (from masterKeyFile), for what only the test's own server
    // may do, such as ageing a match; a reply of status -1 when the key is not there.
    BackendReply asMaster(const char* method, const std::string& path, const nlohmann::json& body = nullptr);
    [[nodiscard]] bool hasMasterKey() const;

    // Any request with extra header lines, for the requests that no game client makes.
    BackendReply raw(const char* method, const std::string& path, const std::string& body,
                     const std::vector<std::string>& headers, bool withKeys = true);

    static std::string percentEncode(const std::string& text);
    [[nodiscard]] const BackendConfig& config() const { return config_; }

private:
    BackendReply send(const char* method, const std::string& path, const std::string* body,
                      const std::vector<std::string>& headers, bool withKeys = true);
    static std::vector<std::string> sessionHeaders(const std::string& token, const std::string& installationId);
    [[nodiscard]] std::string masterKey() const;

    BackendConfig config_;
    CURL* curl_;
};

}  // namespace wdtest
