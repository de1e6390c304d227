// The backend client over the real HTTP client, against a loopback server that misbehaves:
// every fault reaches the caller as one record with an error, and nothing waits for ever.
#include "match/Parse.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/HttpPump.h"
#include "support/LoopbackServer.h"

using wd::Parse;
using wd::ParseConfig;
using wd::ParseResponse;
using wd::testing::LoopbackServer;

namespace {

// One row of the table below: how the server treats a request, and the request type and code the
// caller must then see. With silent set, bytes is never written.
struct Fault {
    std::string name;
    std::string bytes;     // written back as the answer
    bool silent = false;   // answer nothing until the client gives up
    std::string expectedType;
    std::optional<int> expectedCode;
};

TEST(ParseFaults, EachFaultReachesTheCallerAsAnError) {
    // The expected code shows how far the answer got: an unusable 200 body gives 107, a 500 gives
    // its HTTP status unless the body carries a Parse code (1 here), and a cut or absent answer
    // gives -1. The last row sends over 100 KiB against a bound of 64 KiB.
    const std::vector<Fault> faults{
        {"not JSON", wd::testing::httpAnswer(200, "OK", "<html>hello</html>", "text/html"), false, "classes", 107},
        {"JSON of the wrong shape", wd::testing::httpAnswer(200, "OK", "[\"objectId\"]"), false, "classes", 107},
        {"a 500 page", wd::testing::httpAnswer(500, "Internal Server Error", "<h1>oops</h1>", "text/html"), false,
         "ERROR", 500},
        {"a 500 with a Parse error", wd::testing::httpAnswer(500, "Internal Server Error", R"({"code":1,"error":"Internal server error."})"),
         false, "ERROR", 1},
        {"stops mid-answer", "HTTP/1.1 200 OK\r\nContent-Length: 400\r\n\r\n{\"objectId\":\"g", false, "classes", -1},
        {"time-out", "", true, "classes", -1},
        {"an answer past the bound",
         wd::testing::httpAnswer(200, "OK", "{\"objectId\":\"" + std::string(100 * 1024, 'g') + "\"}"), false,
         "ERROR", Parse::answerTooLargeCode},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        // Capturing the row by reference holds because the server is destroyed at the end of the
        // iteration, while the row is still alive.
        LoopbackServer server([&fault](int fd, const std::string&, const std::atomic<bool>& stopping) {
            if (fault.silent)
                LoopbackServer::waitForPeerClose(fd, stopping);
            else
                LoopbackServer::writeAll(fd, fault.bytes);
        });
        platform::HttpClient http;
        // The short 200 ms limit is what ends the silent row.
        Parse parse{http, ParseConfig{server.url("/parse"), "app", "key", platform::Millis{200}, 64 * 1024}};
        std::vector<ParseResponse> records;
        nlohmann::json match{{"boardSize", 11}};
        parse.updateObject("Games", "g1", match, [&](const ParseResponse& r) { records.push_back(r); });
        // This must be an ASSERT: front() below is undefined on an empty vector.
        ASSERT_TRUE(wd::testing::pumpUntil(http, [&] { return !records.empty(); }));
        EXPECT_EQ(records.size(), 1u);
        const ParseResponse& r = records.front();
        EXPECT_FALSE(r.error.empty());
        EXPECT_TRUE(r.response.is_null());
        EXPECT_EQ(r.requestType, fault.expectedType);
        EXPECT_EQ(r.code, fault.expectedCode);
        // An idle client with no request pending shows that the single record counted above is
        // final and no second one can follow.
        EXPECT_EQ(parse.pendingRequestCount(), 0u);
        EXPECT_FALSE(http.busy());
    }
}

TEST(ParseFaults, RefusedConnectionIsTheTimedOutRecord) {
    platform::HttpClient http;
    const std::string url = "http://127.0.0.1:" + std::to_string(wd::testing::unusedLoopbackPort()) + "/parse";
    Parse parse{http, ParseConfig{url, "app", "key", platform::Millis{2000}}};
    std::optional<ParseResponse> record;
    parse.loginUser({{"username", "ann"}, {"password", "pw"}}, [&](const ParseResponse& r) { record = r; });
    ASSERT_TRUE(wd::testing::pumpUntil(http, [&] { return record.has_value(); }));
    EXPECT_EQ(record->requestType, "login");
    EXPECT_EQ(record->code, -1);
    // Same code and text as a time-out, so a caller cannot tell a refused connection from a slow
    // one.
    EXPECT_EQ(record->error, "The request timed out.");
}

}  // namespace
