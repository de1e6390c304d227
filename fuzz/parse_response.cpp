// The response record that the backend client builds from an HTTP status and body, for
// every answer of every request. The first byte picks the request, the next two the
// status (-1 for no answer, then 0 to 698), the rest is the body.
#include <charconv>
#include <map>
#include <optional>

#include "FuzzCheck.h"
#include "JsonText.h"
#include "match/Parse.h"

namespace {

// Keeps each request until the target answers it.
class AnsweringTransport final : public platform::HttpTransport {
public:
    platform::RequestId send(platform::HttpRequest, platform::HttpCompletion completion,
                             platform::Scope* = nullptr) override {
        const platform::RequestId id = next_++;
        pending_[id] = std::move(completion);
        return id;
    }
    void cancel(platform::RequestId id) override { pending_.erase(id); }
    void poll() override {}
    [[nodiscard]] bool busy() const override { return !pending_.empty(); }

    void answer(platform::RequestId id, int status, std::string body) {
        auto it = pending_.find(id);
        FUZZ_REQUIRE(it != pending_.end());
        auto completion = std::move(it->second);
        pending_.erase(it);
        platform::HttpResponse response;
        response.status = status;
        response.body = std::move(body);
        if (status == -1) response.failure = platform::HttpFailure::timedOut;
        completion(response);
    }

private:
    platform::RequestId next_ = 1;
    std::map<platform::RequestId, platform::HttpCompletion> pending_;
};

// The body's "code" when it is a whole number that an int holds, read from its digits.
std::optional<int> bodyCode(const nlohmann::json& body) {
    if (!body.is_object() || !body.contains("code") || !body["code"].is_number_integer()) return std::nullopt;
    const std::string digits = body["code"].dump();
    int code = 0;
    const auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    if (err != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return code;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const int op = data[0] % 4;
    const int status = static_cast<int>((data[1] << 8 | data[2]) % 700) - 1;
    std::string body(fuzz::text(data + 3, size - 3));

    AnsweringTransport transport;
    wd::Parse parse(transport, wd::ParseConfig{});
    std::optional<wd::ParseResponse> got;
    int calls = 0;
    auto callback = [&](const wd::ParseResponse& r) {
        ++calls;
        got = r;
    };
    platform::RequestId id = 0;
    std::string kind;
    switch (op) {
        case 0: id = parse.getObject("Games", "abc", callback), kind = "classes"; break;
        case 1: id = parse.loginUser(nlohmann::json{{"username", "u"}, {"password", "p"}}, callback), kind = "login"; break;
        case 2: id = parse.run("incrementStats", nlohmann::json::object(), callback), kind = "functions"; break;
        default: id = parse.getObjects("Games", nlohmann::json{{"limit", 10}}, callback), kind = "classes"; break;
    }
    transport.answer(id, status, body);
    FUZZ_REQUIRE(parse.pendingRequestCount() == 0);

    if (status >= 0 && status < 200) {
        FUZZ_REQUIRE(calls == 0);
        return 0;
    }
    FUZZ_REQUIRE(calls == 1 && got);
    const wd::ParseResponse& r = *got;
    FUZZ_REQUIRE(r.requestId == id);
    // Callers tell failure by a non-empty error; success always has an object.
    FUZZ_REQUIRE(r.succeeded() == r.error.empty());
    FUZZ_REQUIRE(r.succeeded() == !r.code.has_value());
    if (status == -1) {
        FUZZ_REQUIRE(r.code == -1 && r.requestType == kind && r.error == wd::Parse::timedOutText);
        return 0;
    }
    const nlohmann::json parsed = fuzz::parseBody(body);
    if (status >= 400) {
        FUZZ_REQUIRE(r.requestType == "ERROR" && !r.error.empty() && r.response.is_null());
        FUZZ_REQUIRE(r.code == bodyCode(parsed).value_or(status));
        return 0;
    }
    FUZZ_REQUIRE(r.requestType == kind);
    if (!r.succeeded()) {
        FUZZ_REQUIRE(r.response.is_null() && r.results.is_null());
        return 0;
    }
    FUZZ_REQUIRE(r.response == parsed);
    FUZZ_REQUIRE(r.results.is_null() || r.results.is_array());
    // Only a login's answer opens a session; a token inside any other answer is never taken.
    if (op != 1) {
        FUZZ_REQUIRE(!parse.getSessionToken());
    } else if (const auto t = parsed.find("sessionToken");
               t != parsed.end() && t->is_string() && !t->get<std::string>().empty()) {
        FUZZ_REQUIRE(parse.getSessionToken() == t->get<std::string>());
    }
    return 0;
}
