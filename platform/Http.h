#pragma once
// Asynchronous HTTP on libcurl's multi interface, pumped from the event loop.
//
// A request is fixed when it is sent (method, URL, headers, body, time-out). poll()
// never blocks: it drives the transfers and runs the completions of finished ones on
// the calling thread. A request that gets no answer (refused, unreachable, DNS, TLS,
// time-out, a connection cut mid-answer) completes with status -1, and so does one whose
// answer grows past its bound (the transfer is cut off there); a cancelled request never
// calls back. No completion is ever called from inside send().
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/Scope.h"

namespace platform {

using RequestId = std::uint64_t;

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    Millis timeout{20000};
    // The most bytes of answer body taken in (after decompression); 0 for no bound.
    std::size_t maxAnswerBytes = 0;
};

// Why a request got no answer; none whenever a status came back.
enum class HttpFailure { none, timedOut, unreachable, tls, broken, tooLarge };

struct HttpResponse {
    int status = -1;  // the HTTP status, or -1 when no answer came
    std::string body;
    HttpFailure failure = HttpFailure::none;
    std::string failureText;  // libcurl's own words, for diagnosis only
};

using HttpCompletion = std::function<void(const HttpResponse&)>;

// What the backend client needs from HTTP; tests script it.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // With a scope, the request is cancelled when the scope is, and never calls back after.
    virtual RequestId send(HttpRequest request, HttpCompletion completion, Scope* scope = nullptr) = 0;
    virtual void cancel(RequestId id) = 0;
    // The request goes on but never calls back; a transport that can lets it finish even
    // when the transport itself is destroyed first. Without that, the same as cancel.
    virtual void detach(RequestId id) { cancel(id); }
    virtual void poll() = 0;
    [[nodiscard]] virtual bool busy() const = 0;
};

class HttpClient final : public HttpTransport {
public:
    // The destructor gives detached requests still running at most closingWait to finish.
    explicit HttpClient(Millis closingWait = Millis{2000});
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    RequestId send(HttpRequest request, HttpCompletion completion, Scope* scope = nullptr) override;
    // The same with a completion that needs only the status and the body.
    RequestId send(HttpRequest request, std::function<void(int status, std::string body)> completion,
                   Scope* scope = nullptr);
    void cancel(RequestId id) override;
    void detach(RequestId id) override;
    void poll() override;
    // True while any request has not yet called back.
    [[nodiscard]] bool busy() const override;
    // Blocks until a transfer has something to do or atMost has passed; for programs that
    // have no event loop to pump the client (benchmarks, tools).
    void waitForActivity(Millis atMost);

    struct State;

private:
    std::shared_ptr<State> state_;
    Millis closingWait_;
};

}  // namespace platform
