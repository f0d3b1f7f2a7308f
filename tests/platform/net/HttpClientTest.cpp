/*
 * Exercises the blocking HTTP client against a local test server, from plain statuses and methods
 * to compression, ranges, uploads, redirects, limits and failures. Most tests register a route,
 * send a request, then check both sides: the response the caller got and the request the server
 * recorded. The recorded requests are indexed in the order they were sent, so adding a send in the
 * middle of a test shifts the later indexes. A result is false when no usable response came back,
 * while an HTTP error status still counts as a response.
 */
#include "platform/net/HttpClient.h"
#include "platform/net/MultipartForm.h"

#include "tests/support/Compression.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestHttpServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

using net::HttpClient;
using net::HttpRequest;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;
using testing_support::TestHttpServer;

namespace {

// Steps through the alphabet seven letters at a time: a, h, o, v, then index 4 gives 28 % 26 = 2,
// so c. As 7 and 26 share no factor, all 26 letters come up before the pattern repeats, and data
// cut at a wrong offset shows up unless the error is a multiple of 26.
std::string numberedBytes(std::size_t count) {
    std::string bytes;
    for (std::size_t index = 0; index < count; ++index)
        bytes += static_cast<char>('a' + index * 7 % 26);
    return bytes;
}

} // namespace

// A 404 or 500 must arrive with its status, body and headers intact, and not be turned into an
// error. It is for the caller to look at statusCode.
TEST(HttpClient, EveryStatusReachesTheCaller) {
    TestHttpServer server;
    struct Case {
        int status;
        std::string body;
        std::string contentType;
    };
    const Case cases[] = {
        {200, "{\"status\": 200}", "application/json"},
        {404, "<html><body><h1>404 Not Found</h1></body></html>", "text/html"},
        {500, "Internal Server Error", "text/plain"},
    };
    for (const Case& entry : cases) {
        const std::string path = "/status/" + std::to_string(entry.status);
        // The capture refers to the element of cases, not to something that ends with the loop
        // pass, so the handler can read it when the request comes in.
        server.route(path, [&](const TestHttpServer::Request&) {
            return TestHttpServer::Reply{
                .status = entry.status, .body = entry.body, .contentType = entry.contentType};
        });
        // The semicolon and the %20 must reach the server as written, neither split nor encoded
        // again. The route is registered without the query, which the server reports separately.
        HttpRequest request = HttpRequest::get(server.url(path + "?lat=59.91;lon=10.75&x=a%20b"));
        request.setHeader("Accept", "application/json");
        auto response = HttpClient::send(request);
        ASSERT_TRUE(response) << response.error().message();
        EXPECT_EQ(response->statusCode, entry.status);
        EXPECT_EQ(response->body, entry.body);
        EXPECT_EQ(response->header("content-type"), entry.contentType);
        EXPECT_EQ(response->url, request.url);
    }
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/status/200");
    EXPECT_EQ(requests[0].query, "lat=59.91;lon=10.75&x=a%20b");
    EXPECT_EQ(requests[0].header("Accept"), "application/json");
    EXPECT_EQ(requests[0].header("User-Agent"), "Orvelle");
}

// Each request starts as a GET and has its method and body replaced. The handler answers HEAD with
// "HEAD:" as well, but a reply to HEAD carries no body, so the caller must get an empty one
// without waiting for more.
TEST(HttpClient, SendsEachMethodWithItsBody) {
    TestHttpServer server;
    server.route("/echo", [](const TestHttpServer::Request& request) {
        return TestHttpServer::Reply{.body = request.method + ":" + request.body};
    });
    struct Case {
        const char* method;
        std::string body;
        std::string reply;
    };
    const Case cases[] = {
        {"POST", "", "POST:"},
        {"POST", "a=1&b=2", "POST:a=1&b=2"},
        {"PUT", std::string(5000, 'p'), "PUT:" + std::string(5000, 'p')},
        {"DELETE", "", "DELETE:"},
        {"HEAD", "", ""},
    };
    for (const Case& entry : cases) {
        HttpRequest request = HttpRequest::get(server.url("/echo"));
        request.method = entry.method;
        request.body = entry.body;
        auto response = HttpClient::send(request);
        ASSERT_TRUE(response) << response.error().message();
        EXPECT_EQ(response->statusCode, 200) << entry.method;
        EXPECT_EQ(response->body, entry.reply) << entry.method;
    }
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 5u);
    // An empty POST must still state a length of 0, so that the server knows no body follows.
    EXPECT_EQ(requests[0].header("Content-Length"), "0");
    // Checks the 5000-byte PUT. An Expect header would ask the server for a go-ahead before the
    // body is sent, which can cost a pause; the recorded header reads as empty when it was not
    // sent.
    EXPECT_EQ(requests[2].header("Expect"), "");
    EXPECT_EQ(requests[4].method, "HEAD");
}

TEST(HttpClient, InflatesCompressedBodies) {
    TestHttpServer server;
    const std::string text = "<weatherdata>" + std::string(20000, 'w') + "</weatherdata>";
    server.route("/gzip", [&](const TestHttpServer::Request&) {
        return TestHttpServer::Reply{
            .body = testing_support::compressed(text, testing_support::DeflateFormat::gzip),
            .contentType = "application/octet-stream",
            .headers = {{"Content-Encoding", "gzip"}}};
    });
    server.route("/deflate", [&](const TestHttpServer::Request&) {
        // In HTTP the name "deflate" stands for data in the zlib wrapping, hence the zlib format
        // for this route.
        return TestHttpServer::Reply{
            .body = testing_support::compressed(text, testing_support::DeflateFormat::zlib),
            .contentType = "application/octet-stream",
            .headers = {{"Content-Encoding", "deflate"}}};
    });
    for (const char* path : {"/gzip", "/deflate"}) {
        auto response = HttpClient::send(HttpRequest::get(server.url(path)));
        ASSERT_TRUE(response) << response.error().message();
        EXPECT_EQ(response->body, text) << path;
        // The length the server announces is that of the compressed bytes, so it says nothing
        // about the inflated body. The client reports -1 for unknown instead of a misleading
        // number.
        EXPECT_EQ(response->expectedLength, -1) << path;
    }
    EXPECT_THAT(server.requests()[0].header("Accept-Encoding"), HasSubstr("gzip"));
    EXPECT_THAT(server.requests()[1].header("Accept-Encoding"), HasSubstr("deflate"));

    HttpRequest plain = HttpRequest::get(server.url("/gzip"));
    // Only the request header matters here: the route sends gzip whatever it is asked for, so the
    // body is not compared.
    plain.acceptCompressed = false;
    ASSERT_TRUE(HttpClient::send(plain));
    EXPECT_EQ(server.requests()[2].header("Accept-Encoding"), "");
}

// A resumed download asks for the bytes from an offset to the end. Whether the reply is the
// missing part or the whole file is told by isPartialContent(), which a caller has to check before
// appending to what it already has.
TEST(HttpClient, ResumesWithARange) {
    testing_support::TemporaryDirectory folder;
    const std::string archive = numberedBytes(10000);
    // The stream is a temporary, closed and flushed at the end of this statement, so the file is
    // complete before the server reads it.
    std::ofstream(folder.path() / "pack.zip", std::ios::binary) << archive;
    TestHttpServer server;
    server.serveFiles(folder.path());
    server.route("/no-ranges", [&](const TestHttpServer::Request&) {
        return TestHttpServer::Reply{.body = archive, .contentType = "application/zip", .honourRange = false};
    });

    auto whole = HttpClient::send(HttpRequest::get(server.url("/files/pack.zip")));
    ASSERT_TRUE(whole) << whole.error().message();
    EXPECT_EQ(whole->statusCode, 200);
    EXPECT_FALSE(whole->isPartialContent());
    EXPECT_EQ(whole->body, archive);
    EXPECT_EQ(whole->expectedLength, 10000);

    HttpRequest resume = HttpRequest::get(server.url("/files/pack.zip"));
    // Starting at 4000 sends "bytes=4000-". The reply covers positions 4000 to 9999, since the
    // last position is one less than the size, which makes 10000 - 4000 = 6000 bytes.
    resume.rangeStart = 4000;
    auto rest = HttpClient::send(resume);
    ASSERT_TRUE(rest) << rest.error().message();
    EXPECT_EQ(rest->statusCode, 206);
    EXPECT_TRUE(rest->isPartialContent());
    EXPECT_EQ(rest->body, archive.substr(4000));
    EXPECT_EQ(rest->expectedLength, 6000);
    EXPECT_EQ(rest->header("Content-Range"), "bytes 4000-9999/10000");
    EXPECT_EQ(server.requests()[1].header("Range"), "bytes=4000-");
    // Offsets count bytes of the plain file, so a ranged request must not invite a compressed
    // reply, where the same offset would mean another place.
    EXPECT_EQ(server.requests()[1].header("Accept-Encoding"), "");

    // A server that ignores ranges: the caller sees a full body, not a resumed one.
    resume.url = server.url("/no-ranges");
    auto full = HttpClient::send(resume);
    ASSERT_TRUE(full) << full.error().message();
    EXPECT_EQ(full->statusCode, 200);
    EXPECT_FALSE(full->isPartialContent());
    EXPECT_EQ(full->body, archive);
}

TEST(HttpClient, PostsAMultipartForm) {
    TestHttpServer server;
    server.route("/index.php", [](const TestHttpServer::Request&) {
        return TestHttpServer::Reply{
            .body = "<result><full>http://example.org/l</full><bitly>http://s/1</bitly></result>",
            .contentType = "text/xml"};
    });
    std::string jpeg = "\xff\xd8\xff\xe0";
    // The bytes are picked to upset a careless form writer or reader: a null, and a line starting
    // with two dashes as a boundary does. The explicit length is needed because a string built
    // from the bare literal would stop at the leading null and be empty.
    jpeg += std::string("\0\r\n--not-a-boundary\r\n", 22);
    jpeg += numberedBytes(3000);
    net::MultipartForm form;
    form.addField("crc", "0123456789abcdef0123456789abcdef");
    form.addField("app", "Orvelle");
    form.addFile("upload", "chart.jpg", "image/jpeg", jpeg);
    HttpRequest request = HttpRequest::get(server.url("/index.php"));
    // The request was made as a GET; applying the form turns it into a POST and sets the content
    // type with its boundary, as the checks below show.
    form.applyTo(request);
    auto response = HttpClient::send(request);
    ASSERT_TRUE(response) << response.error().message();
    EXPECT_THAT(response->body, HasSubstr("<bitly>http://s/1</bitly>"));

    auto received = server.requests().at(0);
    EXPECT_EQ(received.method, "POST");
    EXPECT_THAT(received.header("Content-Type"), StartsWith("multipart/form-data; boundary="));
    ASSERT_EQ(received.parts.size(), 3u);
    ASSERT_NE(received.part("crc"), nullptr);
    EXPECT_EQ(received.part("crc")->content, "0123456789abcdef0123456789abcdef");
    // A plain field carries no file name, which is how it differs from an upload.
    EXPECT_EQ(received.part("crc")->fileName, "");
    EXPECT_EQ(received.part("app")->content, "Orvelle");
    const auto* upload = received.part("upload");
    ASSERT_NE(upload, nullptr);
    EXPECT_EQ(upload->fileName, "chart.jpg");
    EXPECT_EQ(upload->contentType, "image/jpeg");
    EXPECT_EQ(upload->content, jpeg);
}

// Quotes become %22 and a line break becomes %0D%0A. Left as they are, a quote would end the name
// early and a line break would start a new header line inside the part. No server is needed, as
// the form's text is inspected directly.
TEST(HttpClient, EscapesQuotesInFormNames) {
    net::MultipartForm form;
    form.addFile("up\"load", "a\"b\r\nX-Injected: 1.jpg", "", "data");
    const std::string body = form.body();
    EXPECT_THAT(body, HasSubstr("name=\"up%22load\"; filename=\"a%22b%0D%0AX-Injected: 1.jpg\"\r\n"));
    // The file was added with an empty content type, so this general binary type is filled in.
    EXPECT_THAT(body, HasSubstr("Content-Type: application/octet-stream\r\n"));
    EXPECT_THAT(body, Not(HasSubstr("\r\nX-Injected")));
}

// Redirects are followed between web addresses, but a redirect to a file address fails as a whole:
// the caller gets an error, not the 302 and not the file. Asking for a file address directly fails
// too.
TEST(HttpClient, FollowsRedirectsOnTheWebOnly) {
    TestHttpServer server;
    server.route("/old", [&](const TestHttpServer::Request&) {
        return TestHttpServer::Reply{
            .status = 302, .body = "moved", .headers = {{"Location", "/new"}, {"X-Old", "1"}}};
    });
    server.route("/new",
                 [](const TestHttpServer::Request&) { return TestHttpServer::Reply{.body = "new place"}; });
    server.route("/to-file", [](const TestHttpServer::Request&) {
        return TestHttpServer::Reply{.status = 302, .headers = {{"Location", "file:///etc/passwd"}}};
    });
    auto moved = HttpClient::send(HttpRequest::get(server.url("/old")));
    ASSERT_TRUE(moved) << moved.error().message();
    EXPECT_EQ(moved->statusCode, 200);
    EXPECT_EQ(moved->body, "new place");
    // The relative "/new" is resolved against the server's address, and the response reports where
    // it ended up. Headers of the redirect itself, such as X-Old, must not be mixed into the final
    // ones.
    EXPECT_EQ(moved->url, server.url("/new"));
    EXPECT_EQ(moved->header("X-Old"), std::nullopt);

    auto toFile = HttpClient::send(HttpRequest::get(server.url("/to-file")));
    EXPECT_FALSE(toFile);
    auto file = HttpClient::send(HttpRequest::get("file:///etc/passwd"));
    ASSERT_FALSE(file);
    EXPECT_THAT(file.error().message(), StartsWith("GET file:///etc/passwd: "));
}

// Error messages open with the method and the address, then give the cause, so that a log line can
// be understood by itself.
TEST(HttpClient, FailuresSayWhatFailed) {
    TestHttpServer server;
    server.route("/stall", [](const TestHttpServer::Request&) {
        // The server sends 100 of the 1000 bytes and then goes quiet, so the time limit has to act
        // in the middle of a body, not just while connecting.
        return TestHttpServer::Reply{.body = std::string(1000, 's'), .stallAfter = 100};
    });
    HttpRequest stalled = HttpRequest::get(server.url("/stall"));
    stalled.timeout = 1;
    auto timedOut = HttpClient::send(stalled);
    ASSERT_FALSE(timedOut);
    EXPECT_THAT(timedOut.error().message(), StartsWith("GET " + server.url("/stall") + ": timed out"));

    auto refused = HttpClient::send(HttpRequest::get("http://127.0.0.1:1/forecast?token=SECRET"));
    ASSERT_FALSE(refused);
    // The query is cut from the address in the message, because it may hold a token that should
    // not end up in logs.
    EXPECT_THAT(refused.error().message(), StartsWith("GET http://127.0.0.1:1/forecast: "));
    EXPECT_THAT(refused.error().message(), HasSubstr("Couldn't connect to server"));
    EXPECT_THAT(refused.error().message(), Not(HasSubstr("SECRET")));

    auto malformed = HttpClient::send(HttpRequest::get("not a url"));
    ASSERT_FALSE(malformed);
    EXPECT_THAT(malformed.error().message(), StartsWith("GET not a url: "));
}

// The limit is inclusive: 4096 bytes pass a limit of 4096 and fail one of 4095. A chunked reply
// announces no length beforehand, so there the client has to count the bytes as they come in.
TEST(HttpClient, ABodyPastItsLimitIsAnError) {
    TestHttpServer server;
    const std::string body = numberedBytes(4096);
    server.route("/body",
                 [&](const TestHttpServer::Request&) { return TestHttpServer::Reply{.body = body}; });
    server.route("/chunked", [&](const TestHttpServer::Request&) {
        return TestHttpServer::Reply{.body = body, .chunked = true};
    });
    struct Case {
        std::string path;
        std::uint64_t limit;
        bool accepted;
    };
    const Case cases[] = {
        {"/body", 4096, true}, {"/body", 4095, false}, {"/chunked", 4096, true}, {"/chunked", 100, false}};
    for (const Case& entry : cases) {
        HttpRequest request = HttpRequest::get(server.url(entry.path));
        request.maxBodyLength = entry.limit;
        auto response = HttpClient::send(request);
        // Names the case in any failure reported below, as the loop would otherwise give the same
        // line for all four.
        SCOPED_TRACE(entry.path + " " + std::to_string(entry.limit));
        ASSERT_EQ(static_cast<bool>(response), entry.accepted);
        if (entry.accepted)
            EXPECT_EQ(response->body, body);
        else
            EXPECT_THAT(response.error().message(),
                        HasSubstr("the body is longer than " + std::to_string(entry.limit) + " bytes"));
    }
}

TEST(HttpClient, RefusesAnUntrustedCertificate) {
    TestHttpServer server(TestHttpServer::Security::selfSignedTls);
    server.route("/secret",
                 [](const TestHttpServer::Request&) { return TestHttpServer::Reply{.body = "secret"}; });
    auto response = HttpClient::send(HttpRequest::get(server.url("/secret")));
    ASSERT_FALSE(response);
    EXPECT_THAT(response.error().message(), StartsWith("GET https://127.0.0.1:"));
    EXPECT_THAT(response.error().message(), HasSubstr("certificate"));
    // The connection is dropped during the TLS handshake, before the request is written, so the
    // server has recorded nothing. A check made only after sending would leave an entry here.
    EXPECT_TRUE(server.requests().empty());
}
