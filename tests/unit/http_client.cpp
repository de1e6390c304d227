/*
 * Exercises the asynchronous HTTP client over real loopback connections. In most tests a small
 * server is given a handler that writes raw bytes, stays silent or breaks off, and a request is
 * sent to it. The outcome comes to a callback while pumpUntil drives the client, not from inside
 * send. An answer received whole keeps its own status; anything else arrives as -1 with a failure
 * kind. Callbacks write to locals captured by reference, so those locals are declared outside the
 * client's scope or before the callback can run. Later tests cover cancelling, scopes, size bounds
 * and closing the client.
 */
#include "platform/Http.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/HttpPump.h"
#include "support/LoopbackServer.h"

using namespace platform;
using wd::testing::httpAnswer;
using wd::testing::LoopbackServer;
using wd::testing::pumpUntil;
using wd::testing::unusedLoopbackPort;

namespace {

// The five-second timeout is a default that keeps a stuck exchange from hanging the run. Tests
// that need another limit change the returned request before sending it.
HttpRequest request(const std::string& method, const std::string& url, std::string body = {}) {
    HttpRequest r;
    r.method = method;
    r.url = url;
    r.body = std::move(body);
    r.headers = {{"X-Parse-Application-Id", "app"}, {"Content-Type", "application/json"}};
    r.timeout = Millis{5000};
    return r;
}

TEST(HttpClientTest, StatusAndBodyArriveThroughPoll) {
    LoopbackServer server([](int fd, const std::string&, const std::atomic<bool>&) {
        LoopbackServer::writeAll(fd, httpAnswer(201, "Created", R"({"objectId":"g1"})"));
    });
    HttpClient client;
    std::optional<HttpResponse> got;
    client.send(request("POST", server.url("/parse/classes/Games"), R"({"boardSize":11})"),
                [&](const HttpResponse& r) { got = r; });
    EXPECT_TRUE(client.busy());
    // The callback has to wait for a later poll, since the caller does not hold the request's id
    // until send returns.
    EXPECT_FALSE(got) << "never called back from inside send";
    // This must be an ASSERT: the lines below dereference the optional, which is undefined while
    // it is empty.
    ASSERT_TRUE(pumpUntil(client, [&] { return got.has_value(); }));
    EXPECT_EQ(got->status, 201);
    EXPECT_EQ(got->body, R"({"objectId":"g1"})");
    EXPECT_EQ(got->failure, HttpFailure::none);
    EXPECT_FALSE(client.busy());

    const std::string sent = server.requests().at(0);
    // rfind with position 0 can match only at the start, so this is a "starts with" check that
    // does not scan the rest.
    EXPECT_EQ(sent.rfind("POST /parse/classes/Games HTTP/1.1\r\n", 0), 0u) << sent;
    EXPECT_NE(sent.find("X-Parse-Application-Id: app\r\n"), std::string::npos);
    EXPECT_NE(sent.find("Content-Type: application/json\r\n"), std::string::npos);
    // libcurl can add "Expect: 100-continue" by itself and hold the body back until the server
    // agrees, which costs a wait when the server sends no such reply.
    EXPECT_EQ(sent.find("Expect:"), std::string::npos);
    // The blank line that ends the headers is four bytes long, so adding 4 lands on the first byte
    // of the body.
    EXPECT_EQ(sent.substr(sent.find("\r\n\r\n") + 4), R"({"boardSize":11})");
}

TEST(HttpClientTest, MethodsAndBodiesAsGiven) {
    LoopbackServer server([](int fd, const std::string&, const std::atomic<bool>&) {
        LoopbackServer::writeAll(fd, httpAnswer(200, "OK", "{}"));
    });
    HttpClient client;
    int done = 0;
    const std::string big = "{\"a\":\"" + std::string(5000, 'x') + "\"}";  // past libcurl's "Expect" size
    for (const auto& [method, body] :
         std::vector<std::pair<std::string, std::string>>{{"PUT", big}, {"DELETE", ""}, {"GET", ""}}) {
        // This callback takes the status and body as separate arguments instead of a response. The
        // comparison adds 1 only for a 200, so done also shows that every answer succeeded.
        client.send(request(method, server.url("/x"), body), [&](int status, std::string) { done += status == 200; });
        // Waiting until the client is idle sends the requests one after another, which makes the
        // order of the recorded requests below certain.
        ASSERT_TRUE(pumpUntil(client, [&] { return !client.busy(); }));
    }
    client.cancel(12345);  // an unknown handle changes nothing
    EXPECT_EQ(done, 3);
    const auto sent = server.requests();
    // The count is asserted first because the lines below index the list without a bounds check.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].rfind("PUT /x ", 0), 0u);
    EXPECT_EQ(sent[0].substr(sent[0].find("\r\n\r\n") + 4), big);
    EXPECT_EQ(sent[1].rfind("DELETE /x ", 0), 0u);
    EXPECT_EQ(sent[2].rfind("GET /x ", 0), 0u);
}

// An error status is still a complete answer, so it is passed on as 404 and not turned into -1.
// The body comes with it, letting the caller read the server's own error code.
TEST(HttpClientTest, ErrorStatusesArriveWithTheirBodies) {
    LoopbackServer server([](int fd, const std::string&, const std::atomic<bool>&) {
        LoopbackServer::writeAll(fd, httpAnswer(404, "Not Found", R"({"code":101,"error":"Object not found."})"));
    });
    HttpClient client;
    std::optional<HttpResponse> got;
    client.send(request("GET", server.url("/parse/classes/Games/none")), [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(pumpUntil(client, [&] { return got.has_value(); }));
    EXPECT_EQ(got->status, 404);
    EXPECT_EQ(got->body, R"({"code":101,"error":"Object not found."})");
}

TEST(HttpClientTest, RefusedConnectionGivesMinusOne) {
    // Nothing listens on this port, so the connection is refused straight away and no timeout is
    // involved.
    const int port = unusedLoopbackPort();
    HttpClient client;
    std::optional<HttpResponse> got;
    client.send(request("GET", "http://127.0.0.1:" + std::to_string(port) + "/"),
                [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(pumpUntil(client, [&] { return got.has_value(); }));
    EXPECT_EQ(got->status, -1);
    EXPECT_EQ(got->failure, HttpFailure::unreachable);
    // Only the presence of a text is checked, because its wording may differ between systems.
    EXPECT_FALSE(got->failureText.empty());
}

TEST(HttpClientTest, SilentServerTimesOutWithMinusOne) {
    LoopbackServer server([](int fd, const std::string&, const std::atomic<bool>& stopping) {
        // The handler keeps the connection open without writing a byte, until the client hangs up
        // or the server is stopping. The client's own timeout is thus the only thing that can end
        // the request.
        LoopbackServer::waitForPeerClose(fd, stopping);
    });
    HttpClient client;
    std::optional<HttpResponse> got;
    auto r = request("GET", server.url("/slow"));
    // The shorter limit replaces the default five seconds so that the test ends quickly.
    r.timeout = Millis{200};
    client.send(r, [&](const HttpResponse& response) { got = response; });
    ASSERT_TRUE(pumpUntil(client, [&] { return got.has_value(); }));
    EXPECT_EQ(got->status, -1);
    EXPECT_EQ(got->failure, HttpFailure::timedOut);
}

TEST(HttpClientTest, ServerThatStopsMidAnswerGivesMinusOne) {
    struct Case {
        std::string name;
        std::string bytes;
    };
    // The first case promises 100 bytes and delivers 12. Its status line already said 200, yet the
    // result must be -1, or half a JSON object would pass for a good answer. The other two stop
    // within the headers and before the first byte.
    for (const Case& c : {Case{"body cut short", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"objectId\":"},
                          Case{"headers cut short", "HTTP/1.1 200 OK\r\nContent-Len"},
                          Case{"nothing at all", ""}}) {
        SCOPED_TRACE(c.name);
        LoopbackServer server([&c](int fd, const std::string&, const std::atomic<bool>&) {
            LoopbackServer::writeAll(fd, c.bytes);
        });
        HttpClient client;
        std::optional<HttpResponse> got;
        client.send(request("PUT", server.url("/parse/classes/Games/g1"), "{}"),
                    [&](const HttpResponse& r) { got = r; });
        ASSERT_TRUE(pumpUntil(client, [&] { return got.has_value(); }));
        EXPECT_EQ(got->status, -1);
        // The kind of failure may depend on where the answer broke off, so it is only required to
        // be set.
        EXPECT_NE(got->failure, HttpFailure::none);
    }
}

TEST(HttpClientTest, CancelledRequestNeverCallsBack) {
    LoopbackServer server([](int fd, const std::string&, const std::atomic<bool>& stopping) {
        LoopbackServer::waitForPeerClose(fd, stopping);
    });
    HttpClient client;
    bool called = false;
    const RequestId id = client.send(request("GET", server.url("/wait")), [&](const HttpResponse&) { called = true; });
    // Waiting for the server to accept makes sure the cancel meets an open connection. The second
    // half of the test covers a request that was never polled.
    ASSERT_TRUE(pumpUntil(client, [&] { return server.accepted.load() == 1; }));
    client.cancel(id);
    // Cancelling takes effect at once, without a poll in between.
    EXPECT_FALSE(client.busy());
    // Further polls give a late completion the chance to show itself.
    for (int i = 0; i < 20; ++i) client.poll();
    EXPECT_FALSE(called);

    // Cancelled before the first poll.
    const RequestId early = client.send(request("GET", server.url("/wait")), [&](const HttpResponse&) { called = true; });
    client.cancel(early);
    EXPECT_FALSE(client.busy());
    client.poll();
    EXPECT_FALSE(called);
}

TEST(HttpClientTest, ACompletionMayCancelAnotherThatFinishedInTheSamePoll) {
    LoopbackServer server([](int fd, const std::string&, const std::atomic<bool>&) {
        LoopbackServer::writeAll(fd, httpAnswer(200, "OK", "{}"));
    });
    HttpClient client;
    std::vector<std::string> log;
    // The ids are filled in only after the callbacks have been built, so the callbacks hold
    // references to them. That works because no callback runs inside send: by the time one reads
    // the other's id, both are set.
    RequestId a = 0;
    RequestId b = 0;
    auto onEnd = [&](const std::string& name) {
        // The name is copied, since the returned callback outlives the call to onEnd that owns the
        // parameter.
        return [&, name](const HttpResponse&) {
            log.push_back(name);
            // If both requests ended in the same poll, the other result is already waiting to be
            // delivered, and this cancel must still suppress it.
            client.cancel(name == "a" ? b : a);
        };
    };
    a = client.send(request("GET", server.url("/a")), onEnd("a"));
    b = client.send(request("GET", server.url("/b")), onEnd("b"));
    // Whether both end in one poll or not, the first completion stops the other.
    ASSERT_TRUE(pumpUntil(client, [&] { return !client.busy(); }));
    // Either request may finish first, so the test counts the entries and does not name the
    // winner.
    EXPECT_EQ(log.size(), 1u);
}

TEST(HttpClientTest, ScopeCancelsItsRequests) {
    LoopbackServer server([](int fd, const std::string&, const std::atomic<bool>&) {
        LoopbackServer::writeAll(fd, httpAnswer(200, "OK", "{}"));
    });
    HttpClient client;
    int called = 0;
    {
        Scope scope;
        // The scope ends at the closing brace, before any poll, and takes the request with it.
        client.send(request("GET", server.url("/a")), [&](const HttpResponse&) { ++called; }, &scope);
    }
    EXPECT_FALSE(client.busy());
    Scope kept;
    client.send(request("GET", server.url("/b")), [&](const HttpResponse&) { ++called; }, &kept);
    ASSERT_TRUE(pumpUntil(client, [&] { return !client.busy(); }));
    // One call in total means the first request stayed silent and the second, whose scope is still
    // alive, was delivered.
    EXPECT_EQ(called, 1);
}

TEST(HttpClientTest, BadRequestsCompleteWithMinusOneOnTheNextPoll) {
    HttpClient client;
    std::vector<int> statuses;
    auto keep = [&](const HttpResponse& r) { statuses.push_back(r.status); };
    auto injected = request("GET", "http://127.0.0.1:1/");
    // A line break inside a value would end this header on the wire and begin another one. The
    // requests that follow are malformed in other ways: an empty address, a scheme that is not
    // HTTP, and a method holding spaces and line breaks.
    injected.headers.emplace_back("X-Parse-Session-Token", "r:abc\r\nX-Parse-Master-Key: guess");
    client.send(injected, keep);
    client.send(request("GET", ""), keep);
    client.send(request("GET", "file:///etc/passwd"), keep);
    client.send(request("get / HTTP/1.0\r\n", "http://127.0.0.1:1/"), keep);
    // Even a request that can be turned down at once reports through the callback on a poll, so
    // callers meet the same order of events for every failure.
    EXPECT_TRUE(statuses.empty());
    ASSERT_TRUE(pumpUntil(client, [&] { return !client.busy(); }));
    EXPECT_EQ(statuses, (std::vector<int>{-1, -1, -1, -1}));
}

TEST(HttpClientTest, ClientDestroyedWithRequestsInFlight) {
    LoopbackServer server([](int fd, const std::string&, const std::atomic<bool>& stopping) {
        LoopbackServer::waitForPeerClose(fd, stopping);
    });
    Scope scope;  // outlives the client: its cancel must not reach a dead client
    bool called = false;
    {
        HttpClient client;
        client.send(request("GET", server.url("/wait")), [&](const HttpResponse&) { called = true; }, &scope);
        // Once the server has accepted, the client is destroyed with a transfer really open, not
        // merely queued.
        pumpUntil(client, [&] { return server.accepted.load() == 1; });
    }
    scope.cancelAll();
    EXPECT_FALSE(called);
}

}  // namespace

namespace {

// Writes a chunked answer of `total` bytes (or without end, while the client reads, when
// total is 0) in pieces of 16 KB.
void writeChunked(int fd, std::size_t total, const std::atomic<bool>& stopping) {
    // A chunked answer announces no total length, so the client can only find out that it is too
    // long by counting what arrives.
    LoopbackServer::writeAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                 "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
    const std::string piece(16 * 1024, 'x');
    char size[32];
    // Chunk sizes are written in hexadecimal: 16384 bytes become "4000".
    std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
    // Only whole pieces are sent, so a total that is not a multiple of 16 KB would be rounded up.
    // The totals used below divide evenly: 64 KB is 4 pieces and 256 KB is 16.
    for (std::size_t sent = 0; !stopping && (total == 0 || sent < total); sent += piece.size()) {
        const std::string chunk = size + piece + "\r\n";
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE could end the whole test process. The failed send is also how the endless answer
        // stops once the client hangs up.
        if (::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) <= 0) return;
    }
    // A chunk of size zero marks the end of the body. Without it the client would see an answer
    // cut short.
    LoopbackServer::writeAll(fd, "0\r\n\r\n");
}

}  // namespace

TEST(HttpClientTest, AnAnswerPastItsBoundIsCutOffAndSaysSo) {
    constexpr std::size_t bound = 64 * 1024;
    struct Case {
        std::string name;
        std::function<void(int, const std::atomic<bool>&)> answer;
        bool fits;
    };
    // The bound has to hold both for a length announced up front and for bytes counted on arrival.
    // It is inclusive: 65536 bytes pass and 65537 do not.
    const std::vector<Case> cases{
        {"announced length past the bound",
         [](int fd, const std::atomic<bool>&) {
             LoopbackServer::writeAll(fd, httpAnswer(200, "OK", std::string(bound + 1, 'x')));
         },
         false},
        {"chunks past the bound", [](int fd, const std::atomic<bool>& s) { writeChunked(fd, 4 * bound, s); }, false},
        {"an answer without end", [](int fd, const std::atomic<bool>& s) { writeChunked(fd, 0, s); }, false},
        {"exactly the bound",
         [](int fd, const std::atomic<bool>&) {
             LoopbackServer::writeAll(fd, httpAnswer(200, "OK", std::string(bound, 'x')));
         },
         true},
        {"chunks within the bound", [](int fd, const std::atomic<bool>& s) { writeChunked(fd, bound, s); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server([&c](int fd, const std::string&, const std::atomic<bool>& stopping) {
            c.answer(fd, stopping);
        });
        HttpClient client;
        auto r = request("GET", server.url("/parse/classes/Games"));
        r.maxAnswerBytes = bound;
        std::optional<HttpResponse> got;
        client.send(r, [&](const HttpResponse& response) { got = response; });
        ASSERT_TRUE(pumpUntil(client, [&] { return got.has_value(); }));
        if (c.fits) {
            EXPECT_EQ(got->status, 200);
            EXPECT_EQ(got->body.size(), bound);
            EXPECT_EQ(got->failure, HttpFailure::none);
        } else {
            // The server did say 200, but an answer past the bound counts as failed, and the part
            // already read is not handed over.
            EXPECT_EQ(got->status, -1);
            EXPECT_EQ(got->failure, HttpFailure::tooLarge) << got->failureText;
            EXPECT_TRUE(got->body.empty());
        }
    }
}

TEST(HttpClientTest, ADetachedRequestIsFinishedWhenTheClientCloses) {
    LoopbackServer server([](int fd, const std::string&, const std::atomic<bool>&) {
        LoopbackServer::writeAll(fd, httpAnswer(200, "OK", "{}"));
    });
    bool called = false;
    {
        HttpClient client;
        const RequestId ending = client.send(request("POST", server.url("/parse/logout"), "{}"),
                                             [&](const HttpResponse&) { called = true; });
        // This second, ordinary request shows the difference: closing the client drops it, while
        // the detached one is still carried out.
        client.send(request("GET", server.url("/parse/classes/Games")), [&](const HttpResponse&) { called = true; });
        client.detach(ending);
        // Closed before any poll: nothing has been sent yet.
    }
    // The list is read right after the client is gone, so its destructor must have seen the
    // detached request through to the server before returning.
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 1u) << "only the detached request goes out";
    EXPECT_EQ(sent[0].rfind("POST /parse/logout ", 0), 0u) << sent[0];
    EXPECT_FALSE(called) << "a detached request never calls back";

    // A server that never answers holds the close for the client's closing wait only.
    LoopbackServer silent([](int fd, const std::string&, const std::atomic<bool>& stopping) {
        LoopbackServer::waitForPeerClose(fd, stopping);
    });
    {
        // The constructor argument sets the closing wait. With 100 ms the destructor gives up on
        // the silent server soon, and the callback still does not run.
        HttpClient client(Millis{100});
        client.detach(client.send(request("POST", silent.url("/parse/logout"), "{}"),
                                  [&](const HttpResponse&) { called = true; }));
    }
    EXPECT_FALSE(called);
}
