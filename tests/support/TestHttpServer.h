#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

// An HTTP server for tests on 127.0.0.1 and a free port, serving in threads of its own from
// construction until its destructor stops it. It serves files from folders, answers paths
// with handlers, and records every request it received for assertions.
class TestHttpServer {
public:
    struct Part {
        std::string name;
        std::string fileName;
        std::string contentType;
        std::string content;
    };

    struct Request {
        std::string method;
        std::string path;
        std::string query; // as sent, without the "?"
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;        // empty for a multipart form: see parts
        std::vector<Part> parts; // the fields and files of a multipart/form-data body

        // The first header of that name (without case); empty when absent.
        std::string header(std::string_view name) const;
        const Part* part(std::string_view name) const;
    };

    struct Reply {
        int status = 200;
        std::string body = {};
        std::string contentType = "text/plain";
        std::vector<std::pair<std::string, std::string>> headers = {};
        // A 200 reply answers a Range request with 206 and the asked part; with this off the
        // whole body goes out (chunked, so without a length), as from a server without ranges.
        bool honourRange = true;
        // Sends the body chunked, without announcing its length.
        bool chunked = false;
        // Sends this many bytes of the body (its full length announced), then nothing more
        // until releaseStalls() or until the server stops.
        std::optional<std::size_t> stallAfter = std::nullopt;
    };

    using Handler = std::function<Reply(const Request& request)>;

    enum class Security { plain, selfSignedTls };

    // With selfSignedTls the server speaks https with a certificate that no client trusts.
    explicit TestHttpServer(Security security = Security::plain);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    // Answers requests for exactly this path (any method) with the handler; other paths
    // get 404.
    void route(const std::string& path, Handler handler);
    // Serves the files of `folder` under the URL prefix (ranges supported).
    void serveFiles(const std::filesystem::path& folder, const std::string& prefix = "/files/");

    // "http://127.0.0.1:<port>" followed by the path (and query).
    std::string url(std::string_view pathAndQuery) const;
    int port() const;

    // Every request received so far, in order of arrival.
    std::vector<Request> requests() const;
    // Lets stalled bodies go on.
    void releaseStalls();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace testing_support
