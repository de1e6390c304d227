/*
 * Runs HTTP requests on the caller's thread through libcurl's multi interface. send() passes a
 * request to State::start(), which puts a transfer in running or, if it cannot start, a failure in
 * finished. poll() moves ended transfers from running to finished and then calls their
 * completions, so completions come from poll() and not from send(). Nothing advances between
 * polls, so poll() has to be called regularly. Scopes hold the state weakly and cancel their
 * requests by id; closing the client drives only detached transfers, for a limited time.
 */
#include "platform/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string_view>

namespace platform {
namespace {

// A header that holds a line break or a NUL could smuggle further headers in.
bool safeHeaderText(std::string_view text) {
    // The length is spelled out because a view made from the bare literal would end at the NUL.
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// A request needs a URL and a method of capital letters only. A colon in a header name is refused
// because it would move the border between name and value.
bool safeRequest(const HttpRequest& request) {
    if (request.url.empty() || request.method.empty() || !safeHeaderText(request.url)) return false;
    if (!std::all_of(request.method.begin(), request.method.end(),
                     [](char c) { return c >= 'A' && c <= 'Z'; }))
        return false;
    return std::all_of(request.headers.begin(), request.headers.end(), [](const auto& header) {
        return !header.first.empty() && header.first.find(':') == std::string::npos &&
               safeHeaderText(header.first) && safeHeaderText(header.second);
    });
}

HttpFailure failureOf(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return HttpFailure::timedOut;
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return HttpFailure::unreachable;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            // Covers failed handshakes as well as rejected certificates.
            return HttpFailure::tls;
        default:
            return HttpFailure::broken;
    }
}

HttpResponse noAnswer(HttpFailure failure, std::string text) {
    HttpResponse response;
    response.failure = failure;
    response.failureText = std::move(text);
    return response;
}


// Notes whether the last block of headers reached its blank line: libcurl takes a
// connection closed inside the headers for a finished answer.
std::size_t noteHeaderLine(char* data, std::size_t size, std::size_t count, void* target) {
    const std::string_view line(data, size * count);
    auto& complete = *static_cast<bool*>(target);
    // One transfer can bring several header blocks, such as a 100 Continue before the final
    // answer; each status line starts the wait for a blank line anew.
    if (line.starts_with("HTTP/")) complete = false;
    if (line == "\r\n" || line == "\n") complete = true;
    // Any other count would make libcurl abort the transfer.
    return size * count;
}

}  // namespace

// Held by shared pointer, so that poll() can finish its work even if a completion destroys the
// client.
struct HttpClient::State {
    struct Delivery {
        HttpCompletion completion;
        // Kept apart from scopeAlive, because an expired token and no scope at all look the same
        // in a weak pointer.
        bool scoped = false;
        std::weak_ptr<bool> scopeAlive;
    };

    // libcurl holds raw pointers to this object and its members, so it must stay at one address
    // until its easy handle has left the multi handle.
    struct Transfer {
        RequestId id = 0;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string requestBody;
        std::string responseBody;
        bool headersComplete = false;
        std::size_t maxAnswerBytes = 0;  // 0: no bound
        bool tooLarge = false;           // the answer passed its bound and was cut off
        bool detached = false;           // goes on without a completion, even at close
        Delivery delivery;
        char errorText[CURL_ERROR_SIZE] = {};

        ~Transfer() {
            // The easy handle goes first, as it still refers to the header list.
            if (easy) curl_easy_cleanup(easy);
            if (headers) curl_slist_free_all(headers);
        }
    };

    struct Finished {
        RequestId id;
        HttpResponse response;
        Delivery delivery;
    };

    CURLM* multi = nullptr;
    RequestId nextId = 1;
    // Take a transfer's easy handle out of multi before erasing it here, as erasing frees the
    // handle.
    std::map<RequestId, std::unique_ptr<Transfer>> running;
    std::vector<Finished> finished;  // in the order they ended
    bool polling = false;

    State() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
    }
    ~State() {
        // The order matters to libcurl: detach the easy handles, free them, then the multi handle,
        // then the global state.
        for (auto& [id, transfer] : running) curl_multi_remove_handle(multi, transfer->easy);
        running.clear();
        if (multi) curl_multi_cleanup(multi);
        curl_global_cleanup();
    }

    // Takes in answer bytes up to the transfer's bound; past it, the transfer is aborted.
    static std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* target) {
        auto& transfer = *static_cast<Transfer*>(target);
        const std::size_t n = size * count;
        // Subtracting avoids an overflow in the sum, and the body never exceeds the bound, so the
        // difference cannot wrap. With a bound of 100 and 90 bytes held, 10 more are taken and 11
        // abort.
        if (transfer.maxAnswerBytes != 0 && n > transfer.maxAnswerBytes - transfer.responseBody.size()) {
            // libcurl will report a plain write error; this flag lets responseOf() name the real
            // cause.
            transfer.tooLarge = true;
            return CURL_WRITEFUNC_ERROR;
        }
        transfer.responseBody.append(data, n);
        return n;
    }

    bool configure(Transfer& transfer, const HttpRequest& request) {
        CURL* easy = transfer.easy;
        for (const auto& [name, value] : request.headers)
            transfer.headers = curl_slist_append(transfer.headers, (name + ": " + value).c_str());
        // No "Expect: 100-continue" round trip before a body.
        transfer.headers = curl_slist_append(transfer.headers, "Expect:");
        // libcurl reads 0 as no limit, so a timeout of zero or less becomes 1 ms.
        const long timeout = static_cast<long>(std::max<Millis::rep>(1, request.timeout.count()));
        bool ok = curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str()) == CURLE_OK;
        // If libcurl does not accept this restriction, the request fails rather than running with
        // other schemes open to it.
        ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeout);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeout);
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        transfer.maxAnswerBytes = request.maxAnswerBytes;
        // An announced length past the bound ends the transfer before any body is read.
        if (request.maxAnswerBytes != 0)
            curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxAnswerBytes));
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, noteHeaderLine);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer.headersComplete);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
        // The way back from an easy handle to its transfer, used in collectFinished().
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");

        // CURLOPT_POSTFIELDS does not copy, so the body must live in the transfer; the request may
        // be gone before the sending ends.
        transfer.requestBody = request.body;
        if (request.method == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else if (request.method == "HEAD") {
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        } else {
            // Replaces only the verb: a PUT with a body is set up like a POST, and a DELETE
            // without one like a GET.
            if (request.method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
            // A POST with an empty body still comes here, so it goes out as a POST of length 0.
            if (request.method == "POST" || !transfer.requestBody.empty()) {
                // With the size given, a body containing NUL bytes is sent whole.
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                 static_cast<curl_off_t>(transfer.requestBody.size()));
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer.requestBody.c_str());
            }
        }
        return ok;
    }

    // Refused requests and those that cannot start get an id too, and their failure is delivered
    // by a later poll like any other result.
    RequestId start(const HttpRequest& request, Delivery delivery) {
        const RequestId id = nextId++;
        if (!safeRequest(request)) {
            finished.push_back({id, noAnswer(HttpFailure::broken, "request refused: bad method, URL or header"),
                                std::move(delivery)});
            return id;
        }
        auto transfer = std::make_unique<Transfer>();
        transfer->id = id;
        transfer->easy = curl_easy_init();
        transfer->delivery = std::move(delivery);
        if (!transfer->easy || !configure(*transfer, request) ||
            curl_multi_add_handle(multi, transfer->easy) != CURLM_OK) {
            // The delivery has already moved into the transfer, so it is taken back from there.
            finished.push_back({id, noAnswer(HttpFailure::broken, "request could not be started"),
                                std::move(transfer->delivery)});
            return id;
        }
        running.emplace(id, std::move(transfer));
        return id;
    }

    // Whether the request has not yet been delivered.
    [[nodiscard]] bool holds(RequestId id) const {
        return running.count(id) != 0 ||
               std::any_of(finished.begin(), finished.end(), [id](const Finished& f) { return f.id == id; });
    }

    // The completion is dropped without being called. An id that is unknown or already delivered
    // does nothing.
    void cancel(RequestId id) {
        if (auto it = running.find(id); it != running.end()) {
            curl_multi_remove_handle(multi, it->second->easy);
            running.erase(it);
            return;
        }
        std::erase_if(finished, [id](const Finished& f) { return f.id == id; });
    }

    // A running transfer goes on with an empty delivery; one that has ended needs only its
    // undelivered result dropped.
    void detach(RequestId id) {
        if (auto it = running.find(id); it != running.end()) {
            it->second->detached = true;
            it->second->delivery = {};
            return;
        }
        std::erase_if(finished, [id](const Finished& f) { return f.id == id; });
    }

    // Drops every transfer but the detached ones, and drives those until they end or
    // atMost has passed. Nothing calls back.
    void finishDetached(Millis atMost) {
        for (auto it = running.begin(); it != running.end();) {
            if (it->second->detached) {
                ++it;
                continue;
            }
            curl_multi_remove_handle(multi, it->second->easy);
            it = running.erase(it);
        }
        finished.clear();
        const auto deadline = std::chrono::steady_clock::now() + atMost;
        while (!running.empty()) {
            // Comes before the time check, so even a wait of zero drives the transfers once.
            collectFinished();
            finished.clear();
            const auto left = std::chrono::duration_cast<Millis>(deadline - std::chrono::steady_clock::now());
            // What is still running at the deadline is cut off when the state is destroyed.
            if (running.empty() || left.count() <= 0) break;
            // Waits for the time left but at most 50 ms a round: with 120 ms left up to 50, with
            // 30 left up to 30.
            curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::min<Millis::rep>(left.count(), 50)), nullptr);
        }
    }

    static HttpResponse responseOf(Transfer& transfer, CURLcode result) {
        // Tested first, because a transfer that passed its bound also carries a libcurl error and
        // would be reported as broken.
        if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            std::string().swap(transfer.responseBody);
            return noAnswer(HttpFailure::tooLarge, "the answer is larger than " +
                                                       std::to_string(transfer.maxAnswerBytes) + " bytes");
        }
        if (result != CURLE_OK) {
            // The transfer's own message says more, but libcurl may leave it empty; then the
            // general text for the code is used.
            std::string text = transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(result);
            return noAnswer(failureOf(result), std::move(text));
        }
        // Stays 0 when no status arrived, which the range check below turns into a failure.
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        // A transfer that ended without a final status is no answer either.
        if (status < 200 || status > 999) return noAnswer(HttpFailure::broken, "no final HTTP status");
        if (!transfer.headersComplete) return noAnswer(HttpFailure::broken, "connection closed inside the headers");
        HttpResponse response;
        response.status = static_cast<int>(status);
        response.body = std::move(transfer.responseBody);
        return response;
    }

    // Lets libcurl do what it can without blocking, then moves each ended transfer to finished. No
    // completion runs here, so running cannot change under the loop.
    void collectFinished() {
        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* raw = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &raw);
            auto it = raw ? running.find(raw->id) : running.end();
            if (it == running.end()) continue;
            // Read now, because the message is no longer valid once its handle leaves the multi
            // handle.
            const CURLcode result = message->data.result;
            curl_multi_remove_handle(multi, it->second->easy);
            finished.push_back({it->first, responseOf(*it->second, result), std::move(it->second->delivery)});
            running.erase(it);
        }
    }

    void deliverFinished() {
        while (!finished.empty()) {
            // Taken out of the list before the call, since a completion may send, cancel or detach
            // and so change finished. A request it sends that is refused at once is delivered in
            // this same loop.
            Finished done = std::move(finished.front());
            finished.erase(finished.begin());
            if (done.delivery.scoped) {
                auto alive = done.delivery.scopeAlive.lock();
                // The scope has ended if its token is gone or holds false; the result is then
                // dropped in silence.
                if (!alive || !*alive) continue;
            }
            if (done.delivery.completion) done.delivery.completion(done.response);
        }
    }
};

HttpClient::HttpClient(Millis closingWait) : state_(std::make_shared<State>()), closingWait_(closingWait) {}

HttpClient::~HttpClient() { state_->finishDetached(closingWait_); }

RequestId HttpClient::send(HttpRequest request, HttpCompletion completion, Scope* scope) {
    State::Delivery delivery{std::move(completion), scope != nullptr, {}};
    if (scope) delivery.scopeAlive = scope->token();
    const RequestId id = state_->start(request, std::move(delivery));
    if (scope) {
        // The first function cancels the request; the second returns true once it has been
        // delivered or dropped, or the client is gone. Both hold the state weakly, so a scope does
        // not keep it alive.
        scope->add([weak = std::weak_ptr<State>(state_), id] {
            if (auto state = weak.lock()) state->cancel(id);
        }, [weak = std::weak_ptr<State>(state_), id] {
            auto state = weak.lock();
            return !state || !state->holds(id);
        });
    }
    return id;
}

RequestId HttpClient::send(HttpRequest request, std::function<void(int status, std::string body)> completion,
                           Scope* scope) {
    // Naming HttpCompletion selects the other overload. This form passes on status and body only,
    // not the kind of failure or its text.
    return send(
        std::move(request),
        HttpCompletion([completion = std::move(completion)](const HttpResponse& response) {
            if (completion) completion(response.status, response.body);
        }),
        scope);
}

void HttpClient::cancel(RequestId id) { state_->cancel(id); }

void HttpClient::detach(RequestId id) { state_->detach(id); }

void HttpClient::poll() {
    // A completion that polls again must not deliver out of turn.
    if (state_->polling) return;
    // A completion may destroy the client, so from here on only this copy is used, not the member.
    auto state = state_;
    state->polling = true;
    state->collectFinished();
    state->deliverFinished();
    state->polling = false;
}

// Returns at once when a result is already waiting for poll() or nothing runs. It only waits; the
// transfers advance in the next poll().
void HttpClient::waitForActivity(Millis atMost) {
    if (!state_->finished.empty() || state_->running.empty()) return;
    curl_multi_poll(state_->multi, nullptr, 0, static_cast<int>(std::max<Millis::rep>(0, atMost.count())), nullptr);
}

// Detached transfers count as well, and so do results not yet delivered.
bool HttpClient::busy() const { return !state_->running.empty() || !state_->finished.empty(); }

}  // namespace platform
