/*
 * Runs an httplib server on a loopback port so that tests can script replies and inspect requests.
 * httplib calls one handler for the registered methods; Impl::handle() records the request, looks
 * up the route and passes the Reply to send(), which picks stalled, chunked or plain delivery.
 * Files in mounted folders are answered by httplib itself, so a pre-routing hook records those
 * requests. Test and server threads share the state in Impl through its mutex, and stalled bodies
 * wait on stallChanged until releaseStalls() or the destructor wakes them.
 */
#include "tests/support/TestHttpServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <strings.h>
#include <thread>

namespace testing_support {

namespace {

// A fresh key and a self-signed certificate for 127.0.0.1, valid for an hour.
std::pair<X509*, EVP_PKEY*> makeSelfSignedCertificate() {
    // The caller owns both returned pointers and must free them.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    // X.509 counts versions from zero, so 2 means version 3.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // Issuer equal to subject, signed with its own key, makes it self-signed; signing comes last
    // because the signature covers the fields set above.
    X509_set_issuer_name(certificate, name);
    X509_sign(certificate, key, EVP_sha256());
    return {certificate, key};
}

// Headers that httplib adds to a request itself.
bool isSyntheticHeader(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

} // namespace

struct TestHttpServer::Impl {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    // Set when the listening thread ends, so the constructor's wait also finishes if listening
    // fails.
    std::atomic<bool> listenEnded = false;
    int port = -1;

    mutable std::mutex mutex;
    std::condition_variable stallChanged;
    bool stallsReleased = false;           // guarded by mutex
    bool stopping = false;                 // guarded by mutex
    std::map<std::string, Handler> routes; // guarded by mutex
    std::vector<std::string> filePrefixes; // guarded by mutex
    std::vector<Request> requests;         // guarded by mutex

    static Request record(const httplib::Request& request) {
        Request recorded;
        recorded.method = request.method;
        recorded.path = request.path;
        // The query is cut from the raw target and stays percent-encoded: /a?x=1%202 gives
        // x=1%202.
        if (std::size_t question = request.target.find('?'); question != std::string::npos)
            recorded.query = request.target.substr(question + 1);
        for (const auto& [name, value] : request.headers) {
            if (!isSyntheticHeader(name))
                recorded.headers.emplace_back(name, value);
        }
        recorded.body = request.body;
        for (const auto& [name, file] : request.files)
            recorded.parts.push_back({file.name, file.filename, file.content_type, file.content});
        return recorded;
    }

    void handle(const httplib::Request& request, httplib::Response& response) {
        Request recorded = record(request);
        // The handler is copied under the lock but called outside it, so that it may itself call
        // route(), requests() or releaseStalls(), which take the same non-recursive mutex.
        Handler handler;
        {
            std::lock_guard lock(mutex);
            requests.push_back(recorded);
            if (auto found = routes.find(request.path); found != routes.end())
                handler = found->second;
        }
        Reply reply = handler ? handler(recorded) : Reply{.status = 404, .body = "not found"};
        send(reply, request, response);
    }

    void send(const Reply& reply, const httplib::Request& request, httplib::Response& response) {
        for (const auto& [name, value] : reply.headers)
            response.set_header(name.c_str(), value);
        // The providers below run after send() has returned and reply is gone, so they share
        // ownership of a copy of the body.
        auto body = std::make_shared<std::string>(reply.body);
        if (reply.stallAfter) {
            response.status = reply.status;
            const std::size_t stall = *reply.stallAfter;
            // The full size is announced, then httplib calls the provider with a growing offset.
            // For a 10-byte body and a stall at 4, the first call writes min(10, 4) = 4 bytes; the
            // call at offset 4 waits, and after the release writes the other 6. A stall at or past
            // the end of the body never waits.
            response.set_content_provider(
                body->size(), reply.contentType.c_str(),
                [this, body, stall](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    if (offset < stall)
                        return sink.write(body->data() + offset, std::min(length, stall - offset));
                    std::unique_lock lock(mutex);
                    stallChanged.wait(lock, [&] { return stallsReleased || stopping; });
                    // Woken by the destructor: false ends the transfer with the body incomplete.
                    if (!stallsReleased)
                        return false;
                    return sink.write(body->data() + offset, length);
                });
        } else if (reply.chunked ||
                   (!request.ranges.empty() && (!reply.honourRange || reply.status != 200))) {
            // httplib would cut a plain body to the range; a chunked one goes out whole.
            response.status = reply.status;
            response.set_chunked_content_provider(reply.contentType.c_str(),
                                                  [body](std::size_t, httplib::DataSink& sink) {
                                                      sink.write(body->data(), body->size());
                                                      // Ends the chunked body; without it httplib would
                                                      // call the provider again.
                                                      sink.done();
                                                      return true;
                                                  });
        } else {
            response.set_content(*body, reply.contentType.c_str());
            // Left open for a 200, so that httplib answers a range request with 206.
            response.status = reply.status == 200 ? -1 : reply.status;
        }
    }
};

TestHttpServer::TestHttpServer(Security security) : m_impl(std::make_unique<Impl>()) {
    if (security == Security::selfSignedTls) {
        auto [certificate, key] = makeSelfSignedCertificate();
        m_impl->server = std::make_unique<httplib::SSLServer>(certificate, key);
        // The server's TLS context holds its own references, so these can go.
        X509_free(certificate);
        EVP_PKEY_free(key);
    } else {
        m_impl->server = std::make_unique<httplib::Server>();
    }
    httplib::Server& server = *m_impl->server;
    // One request per connection, so that stopping never waits for an idle client.
    server.set_keep_alive_max_count(1);
    server.set_pre_routing_handler(
        [impl = m_impl.get()](const httplib::Request& request, httplib::Response&) {
            std::lock_guard lock(impl->mutex);
            for (const std::string& prefix : impl->filePrefixes) {
                if (request.path.starts_with(prefix))
                    impl->requests.push_back(Impl::record(request));
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
    auto handler = [impl = m_impl.get()](const httplib::Request& request, httplib::Response& response) {
        impl->handle(request, response);
    };
    // The choice of path is left to handle(), which searches routes at request time, so route()
    // works while the server is running.
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Delete(".*", handler);
    server.Patch(".*", handler);
    server.Options(".*", handler);
    // Binding happens here and not in the thread, so the port is known before url() can be called.
    m_impl->port = server.bind_to_any_port("127.0.0.1");
    if (m_impl->port <= 0)
        ADD_FAILURE() << "TestHttpServer: cannot bind a port on 127.0.0.1";
    else
        m_impl->thread = std::thread([&server, impl = m_impl.get()] {
            server.listen_after_bind();
            impl->listenEnded = true;
        });
    // The server's stop() does nothing until its loop runs, so a server destroyed before then
    // would never end: the constructor returns once the loop runs (or has already ended).
    while (m_impl->port > 0 && !server.is_running() && !m_impl->listenEnded)
        std::this_thread::yield();
}

TestHttpServer::~TestHttpServer() {
    {
        // Set under the lock, so a provider cannot miss it between testing the flags and starting
        // to wait. Stalled providers must wake before the join, which waits for requests in
        // progress.
        std::lock_guard lock(m_impl->mutex);
        m_impl->stopping = true;
    }
    m_impl->stallChanged.notify_all();
    m_impl->server->stop();
    if (m_impl->thread.joinable())
        m_impl->thread.join();
}

void TestHttpServer::route(const std::string& path, Handler handler) {
    std::lock_guard lock(m_impl->mutex);
    // A second handler for the same path replaces the first.
    m_impl->routes[path] = std::move(handler);
}

void TestHttpServer::serveFiles(const std::filesystem::path& folder, const std::string& prefix) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->filePrefixes.push_back(prefix);
    if (!m_impl->server->set_mount_point(prefix, folder.string()))
        ADD_FAILURE() << "TestHttpServer: cannot serve " << folder;
}

std::string TestHttpServer::url(std::string_view pathAndQuery) const {
    // The scheme comes from the server's real type; the path is appended as it is and should begin
    // with a slash.
    return std::string(dynamic_cast<httplib::SSLServer*>(m_impl->server.get()) ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(m_impl->port) + std::string(pathAndQuery);
}

int TestHttpServer::port() const {
    return m_impl->port;
}

std::vector<TestHttpServer::Request> TestHttpServer::requests() const {
    std::lock_guard lock(m_impl->mutex);
    // A copy, so the caller can read it while server threads add more.
    return m_impl->requests;
}

void TestHttpServer::releaseStalls() {
    {
        std::lock_guard lock(m_impl->mutex);
        // The flag is never reset: bodies that reach their stall later pass straight through.
        m_impl->stallsReleased = true;
    }
    m_impl->stallChanged.notify_all();
}

std::string TestHttpServer::Request::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        // The lengths are compared first because strncasecmp alone would accept a longer key with
        // the same beginning.
        if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0)
            return value;
    }
    return {};
}

const TestHttpServer::Part* TestHttpServer::Request::part(std::string_view name) const {
    auto found =
        std::find_if(parts.begin(), parts.end(), [&](const Part& part) { return part.name == name; });
    // The pointer leads into parts, so it is valid only while this Request lives and parts is
    // unchanged.
    return found == parts.end() ? nullptr : &*found;
}

} // namespace testing_support
