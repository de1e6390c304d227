/*
 * Sends blocking HTTP requests to a Parse server and returns the status, the raw headers and text,
 * and the parsed JSON. The public calls turn their arguments into a path, an optional body and
 * extra header lines, and all end in send, which does the transfer. One libcurl handle serves
 * every request of a client, so a client must not be used from two threads at once. The settings
 * come from environment variables, and the master key is read from its file at each use.
 */
#include "BackendClient.h"

#include <cstdlib>
#include <fstream>
#include <memory>

namespace wdtest {
namespace {

// getenv gives null for an unset variable, which must not reach a std::string; unset and empty
// therefore look the same to the caller.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// libcurl may deliver the data in several pieces without a terminating zero, so each is appended
// by length. Returning any other count would make libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

}  // namespace

std::optional<BackendConfig> BackendConfig::fromEnvironment() {
    // The values are matched to the members by position, so their order here matters.
    BackendConfig c{environment("WD_PARSE_SERVER_URL"), environment("WD_PARSE_APP_ID"),
                    environment("WD_PARSE_API_KEY"),    environment("WD_PUSH_DIR"),
                    environment("WD_MAIL_DIR"),         environment("WD_BACKEND_MASTER_KEY_FILE")};
    // Only these four are required; the mail folder and the master key file may stay empty.
    // Trailing slashes are then dropped because send puts its own between the server URL and the
    // path.
    if (c.serverUrl.empty() || c.appId.empty() || c.apiKey.empty() || c.pushDir.empty()) return std::nullopt;
    while (!c.serverUrl.empty() && c.serverUrl.back() == '/') c.serverUrl.pop_back();
    return c;
}

BackendClient::BackendClient(BackendConfig config) : config_(std::move(config)), curl_(curl_easy_init()) {}

BackendClient::~BackendClient() {
    if (curl_) curl_easy_cleanup(curl_);
}

std::vector<std::string> BackendClient::sessionHeaders(const std::string& token, const std::string& installationId) {
    std::vector<std::string> headers;
    if (!token.empty()) headers.push_back("X-Parse-Session-Token: " + token);
    if (!installationId.empty()) headers.push_back("X-Parse-Installation-Id: " + installationId);
    return headers;
}

BackendReply BackendClient::get(const std::string& path, const std::string& token, const std::string& installationId) {
    return send("GET", path, nullptr, sessionHeaders(token, installationId));
}

BackendReply BackendClient::post(const std::string& path, const nlohmann::json& body, const std::string& token,
                                 const std::string& installationId) {
    // The text needs a name of its own because send takes a pointer to it, and it must live until
    // the transfer is over.
    const std::string text = body.dump();
    return send("POST", path, &text, sessionHeaders(token, installationId));
}

BackendReply BackendClient::put(const std::string& path, const nlohmann::json& body, const std::string& token,
                                const std::string& installationId) {
    const std::string text = body.dump();
    return send("PUT", path, &text, sessionHeaders(token, installationId));
}

BackendReply BackendClient::remove(const std::string& path, const std::string& token,
                                   const std::string& installationId) {
    return send("DELETE", path, nullptr, sessionHeaders(token, installationId));
}

std::string BackendClient::masterKey() const {
    // Only the first line counts, without its newline. A file that cannot be opened gives an empty
    // key, the same as no file configured.
    if (config_.masterKeyFile.empty()) return {};
    std::ifstream in(config_.masterKeyFile);
    std::string key;
    std::getline(in, key);
    return key;
}

bool BackendClient::hasMasterKey() const { return !masterKey().empty(); }

BackendReply BackendClient::asMaster(const char* method, const std::string& path, const nlohmann::json& body) {
    const std::string key = masterKey();
    // Without a key nothing is sent and the caller gets a default reply.
    if (key.empty()) return {};
    // A null JSON value means no body at all, not the four characters "null".
    const std::string text = body.is_null() ? std::string() : body.dump();
    return send(method, path, body.is_null() ? nullptr : &text, {"X-Parse-Master-Key: " + key});
}

BackendReply BackendClient::raw(const char* method, const std::string& path, const std::string& body,
                                const std::vector<std::string>& headers, bool withKeys) {
    return send(method, path, body.empty() ? nullptr : &body, headers, withKeys);
}

BackendReply BackendClient::query(const std::string& path, const nlohmann::json& where, int limit,
                                  const std::string& token) {
    // The condition is JSON, whose braces and quotes cannot stand in a URL as they are: {"a":1}
    // becomes %7B%22a%22%3A1%7D.
    return get(path + "?where=" + percentEncode(where.dump()) + "&limit=" + std::to_string(limit), token, {});
}

std::string BackendClient::percentEncode(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned, since a negative char would index outside the hex table.
    // Text is encoded byte by byte, so a UTF-8 é (C3 A9) becomes %C3%A9.
    for (const unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

BackendReply BackendClient::send(const char* method, const std::string& path, const std::string* body,
                                 const std::vector<std::string>& extraHeaders, bool withKeys) {
    BackendReply reply;
    if (!curl_) return reply;
    // Clears the options of the previous request but keeps open connections; otherwise a GET after
    // a POST would still have the old body set.
    curl_easy_reset(curl_);
    const std::string url = config_.serverUrl + "/" + path;
    struct curl_slist* headers = nullptr;
    const auto header = [&headers](const std::string& line) { headers = curl_slist_append(headers, line.c_str()); };
    if (withKeys) {
        header("X-Parse-Application-Id: " + config_.appId);
        header("X-Parse-REST-API-Key: " + config_.apiKey);
        header("Content-Type: application/json");
    }
    for (const std::string& line : extraHeaders) header(line);
    // libcurl does not copy the header list, so it has to outlive the transfer; this owner then
    // frees it on every return below.
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> owned(headers, &curl_slist_free_all);

    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    // This sets only the verb; it is the POSTFIELDS option below that attaches a body, for PUT as
    // well as POST.
    curl_easy_setopt(curl_, CURLOPT_CUSTOMREQUEST, method);
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers);
    if (body) {
        // libcurl keeps just the pointer here, and the explicit size spares it from measuring the
        // text up to a zero byte.
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body->c_str());
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
    }
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &reply.text);
    curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, &collect);
    curl_easy_setopt(curl_, CURLOPT_HEADERDATA, &reply.headers);
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    // On a transport failure or timeout the status and body keep their defaults, though text and
    // headers may already hold part of an answer.
    if (curl_easy_perform(curl_) != CURLE_OK) return reply;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &reply.status);
    // With exceptions off, a parse failure yields a discarded value, turned into null below. An
    // empty or non-JSON answer thus keeps its status and text.
    reply.body = nlohmann::json::parse(reply.text, nullptr, false);
    if (reply.body.is_discarded()) reply.body = nullptr;
    return reply;
}

}  // namespace wdtest
