/*
 * Serves a folder of catalogue files, archives, images and previews over HTTP on the local machine
 * and spoils replies on request. Each GET request goes through serve(), which answers the control
 * paths first, then a forced status, the two catalogue replies and at last plain files through
 * serveFile(). Requests run on several threads, so the faults, their one-time marks and the
 * request log share one mutex. The order of calls is bind(), then any addCatalogueEntries(), then
 * run(), which blocks until stop() is called from another thread.
 */
#include "tools/content-server/ContentServer.h"

#include "core/sound/SoundManager.h"
#include "platform/foundation/Json.h"
#include "tools/content-server/ContentTree.h"
#include "tools/content-server/ZipFiles.h"

#include <httplib.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <sstream>

namespace orvelle {

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string replaceAll(std::string text, std::string_view mark, std::string_view with) {
    // The search goes on behind the inserted text, so a replacement that contains the mark is not
    // replaced again.
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + with.size()))
        text.replace(at, mark.size(), with);
    return text;
}

std::vector<std::string> splitFaults(const std::string& list) {
    std::vector<std::string> faults;
    std::stringstream stream(list);
    // Empty pieces are dropped: "short,,stall=2" gives two faults, and an empty list gives none,
    // which is how a control request clears the faults.
    for (std::string fault; std::getline(stream, fault, ',');)
        if (!fault.empty())
            faults.push_back(fault);
    return faults;
}

// The value of name in the target's query as sent, percent-decoded ("set=stall=2,short"
// keeps its "=").
std::string rawParameter(const std::string& target, std::string_view name) {
    auto query = target.find('?');
    if (query == std::string::npos)
        return "";
    std::string_view rest = std::string_view(target).substr(query + 1);
    while (!rest.empty()) {
        std::string_view pair = rest.substr(0, rest.find('&'));
        // The last pair has no "&" behind it, so the length is capped to keep the removal inside
        // the view.
        rest.remove_prefix(std::min(rest.size(), pair.size() + 1));
        // The name must be followed directly by "=", so "set" does not match "settings=1". For
        // "set=stall=2" the value starts at index 4 and is "stall=2".
        if (!pair.starts_with(name) || pair.size() <= name.size() || pair[name.size()] != '=')
            continue;
        std::string value;
        for (std::size_t i = name.size() + 1; i < pair.size(); ++i) {
            // An incomplete or malformed escape is kept as plain text, and a "+" stays a plus.
            if (pair[i] == '%' && i + 2 < pair.size() + 0 && std::isxdigit(pair[i + 1]) &&
                std::isxdigit(pair[i + 2])) {
                value += static_cast<char>(std::stoi(std::string(pair.substr(i + 1, 2)), nullptr, 16));
                i += 2;
            } else {
                value += pair[i];
            }
        }
        return value;
    }
    return "";
}

const char* notFoundPage = "<html><body><h1>404 Not Found</h1></body></html>";

} // namespace

struct ContentServer::Impl {
    fs::path root;
    httplib::Server server;
    int port = 0;

    std::mutex mutex;
    // Wakes replies that are waiting out a stall, together with stopping, so that shutdown need
    // not wait for them.
    std::condition_variable stopped;
    bool stopping = false;
    ContentFaults faults;               // guarded by mutex
    std::set<std::string> stalledPaths; // guarded by mutex
    bool dropped = false;               // guarded by mutex
    foundation::Array requests;         // guarded by mutex
    // Entries added to every locale's "products" of the two catalogue replies; set before run().
    foundation::Array extraProducts;
    foundation::Array extraDetails;

    // A catalogue reply from the tree, with the added entries.
    std::string catalogueText(const char* file, const foundation::Array& extras) {
        // Returns the file's own text if there is nothing to add, if it does not parse or if it
        // has no "locales" dictionary.
        std::string text = readAll(root / "catalogue" / file);
        if (extras.empty())
            return text;
        auto parsed = foundation::Json::parse(text);
        foundation::Dictionary* reply = parsed ? parsed->dictionary() : nullptr;
        foundation::Value* locales = reply ? reply->find("locales") : nullptr;
        if (!locales || !locales->dictionary())
            return text;
        // The new locales are gathered here and assigned after the loop, because replacing the
        // dictionary during the walk would invalidate the iteration.
        foundation::Dictionary changed;
        for (const auto& [language, locale] : *locales->dictionary()) {
            foundation::Value entry = locale;
            if (auto* fields = entry.dictionary()) {
                foundation::Value* products = fields->find("products");
                // A locale without a product list gets one holding just the added entries. A
                // locale that is no dictionary is passed on unchanged.
                foundation::Array list =
                    products && products->array() ? *products->array() : foundation::Array{};
                list.insert(list.end(), extras.begin(), extras.end());
                fields->set("products", list);
            }
            changed.set(language, entry);
        }
        *locales = changed;
        return foundation::Json::serialize(*parsed).value_or(text);
    }

    ContentFaults currentFaults() {
        // Gives a copy taken under the lock, so one request keeps the same faults throughout, even
        // if a control request changes them meanwhile.
        std::lock_guard lock(mutex);
        return faults;
    }

    // Takes the mutex itself, so a caller must not hold it: std::mutex cannot be locked twice by
    // one thread.
    void record(const httplib::Request& request, int status, std::size_t bytes) {
        std::string query;
        for (const auto& [name, value] : request.params)
            query += (query.empty() ? "" : "&") + name + "=" + value;
        std::string range = request.get_header_value("Range");
        std::cerr << request.method << " " << request.path << (query.empty() ? "" : "?" + query)
                  << (range.empty() ? "" : " Range: " + range) << " " << status << " " << bytes << "\n";
        std::lock_guard lock(mutex);
        requests.push_back(foundation::Dictionary{{"method", request.method},
                                                  {"path", request.path},
                                                  {"query", query},
                                                  {"range", range},
                                                  {"status", status},
                                                  {"bytes", static_cast<long long>(bytes)}});
    }

    void reply(const httplib::Request& request, httplib::Response& response, int status, std::string body,
               const char* type) {
        response.status = status;
        // Read before the body is moved away, since the log needs the size afterwards.
        std::size_t size = body.size();
        response.set_content(std::move(body), type);
        record(request, status, size);
    }

    void serve(const httplib::Request& request, httplib::Response& response) {
        ContentFaults active = currentFaults();
        const std::string& path = request.path;
        // The control paths come before the faults, so a forced status cannot block the request
        // that lifts it. They are also left out of the log.
        if (path == "/_control/requests") {
            std::lock_guard lock(mutex);
            response.set_content(foundation::Json::serialize(foundation::Value(requests)).value_or("[]"),
                                 "application/json");
            return;
        }
        if (path == "/_control/faults") {
            std::string error;
            auto parsed = ContentFaults::parse(splitFaults(rawParameter(request.target, "set")), error);
            if (!parsed) {
                response.status = 400;
                response.set_content(error, "text/plain");
                return;
            }
            std::lock_guard lock(mutex);
            faults = *parsed;
            // New faults start afresh: each archive path may stall once more and one archive reply
            // may be dropped again.
            stalledPaths.clear();
            dropped = false;
            response.set_content("{\"ok\":true}", "application/json");
            return;
        }
        if (active.status) {
            reply(request, response, *active.status, "{\"status\": " + std::to_string(*active.status) + "}",
                  "application/json");
            return;
        }
        // The tree's files hold a mark in place of this address, because the port is known only
        // after bind(). The replacement runs on the finished text, added entries included.
        const std::string base = "http://127.0.0.1:" + std::to_string(port);
        if (path == "/inappstore/inappstore.php" || path == "/inappstore/norvane/norvane.php") {
            if (active.jsonStatus) {
                reply(request, response, 200, "{\"status\": " + std::to_string(*active.jsonStatus) + "}",
                      "application/json");
                return;
            }
            const char* file =
                path == "/inappstore/inappstore.php" ? "products_info.json" : "packets_info.json";
            const auto& extras = path == "/inappstore/inappstore.php" ? extraProducts : extraDetails;
            reply(request, response, 200,
                  replaceAll(catalogueText(file, extras), ContentTree::baseUrlMark, base),
                  "application/json");
            return;
        }
        bool archive = path.starts_with("/archives/");
        bool image = path.starts_with("/images/");
        bool preview = path.starts_with(SoundManager::previewsPath);
        // relative_path() drops the leading slash. Joined with an absolute path, root would be
        // discarded and the file looked up from the top of the file system.
        fs::path file = root / fs::path(path).relative_path();
        std::error_code ignored;
        // A path with ".." anywhere in it gets a 404, as does a folder or a file that does not
        // exist.
        bool plain = path.find("..") == std::string::npos && fs::is_regular_file(file, ignored);
        if (!(archive || image || preview) || !plain || (active.missing && (archive || image || preview))) {
            reply(request, response, 404, notFoundPage, "text/html");
            return;
        }
        serveFile(request, response, file, archive ? active : ContentFaults{}, archive);
    }

    void serveFile(const httplib::Request& request, httplib::Response& response, const fs::path& file,
                   const ContentFaults& active, bool archive) {
        // Shared, because httplib calls the provider below after this method has returned and the
        // body must live until then.
        auto body = std::make_shared<std::string>(readAll(file));
        const char* type = archive                      ? "application/zip"
                           : file.extension() == ".png" ? "image/png"
                                                        : "audio/ogg";
        // Inverts 32 bytes from one third on and leaves the length as it was. With more than 64
        // bytes the stretch fits: for 65 it covers 21 to 52.
        if (active.badArchive && body->size() > 64)
            for (std::size_t i = body->size() / 3; i < body->size() / 3 + 32; ++i)
                (*body)[i] = static_cast<char>(~(*body)[i]);
        if (active.hostileArchive) {
            fs::path hostile =
                fs::temp_directory_path() / ("orvelle-hostile-" + std::to_string(::getpid()) + ".zip");
            std::ofstream(hostile, std::ios::binary) << *body;
            if (appendToZip(hostile, {{"../outside.txt", "written outside the target folder\n"}}))
                *body = readAll(hostile);
            fs::remove(hostile);
        }
        // httplib cuts a 206 reply to the asked range itself (offsets below count the whole
        // body); a 200 goes out whole.
        const std::size_t size = body->size();
        std::size_t first = 0;
        // A chunked reply is also sent whole, so there the count of bytes sent equals the offset
        // in the body.
        bool partial = !request.ranges.empty() && !active.ignoreRange && !active.noLength;
        if (partial) {
            auto from = request.ranges.front().first;
            if (from < 0 || static_cast<std::size_t>(from) >= size) {
                response.set_header("Content-Range", "bytes */" + std::to_string(size));
                reply(request, response, 416, notFoundPage, "text/html");
                return;
            }
            first = static_cast<std::size_t>(from);
        }
        if (!partial && !request.ranges.empty()) {
            // A server that ignores ranges: keep httplib from cutting the body to the range.
            const_cast<httplib::Request&>(request).ranges.clear();
        }
        response.status = partial ? 206 : 200;
        // Each reply on a connection of its own, so that a cut or stalled reply never
        // holds up the next request.
        response.set_header("Connection", "close");
        const std::size_t replyLength = size - first;

        // Where this reply falls silent or ends early, as offsets in the whole body.
        std::optional<double> stallFor;
        std::optional<std::size_t> cutAt;
        {
            std::lock_guard lock(mutex);
            // insert() reports true only for a path not yet in the set, so a repeated or resumed
            // request for the same archive runs through without the silence.
            if (active.stall && stalledPaths.insert(request.path).second)
                stallFor = *active.stall;
            if (active.dropOnce && !dropped) {
                dropped = true;
                // Counted from the start of this reply: with 1000 bytes asked from 400 and
                // drop-once=100, the cut is at 500. A count beyond the reply is capped at its end.
                cutAt = first + std::min(*active.dropOnce, replyLength);
            }
        }
        // If both faults apply, the earlier cut wins. The announced length stays the full one.
        if (active.shortBody && size > first)
            cutAt = std::min(cutAt.value_or(size), size - 1);
        // Half of this reply, not of the body: from 400 of 1000 it is 400 + 300 = 700.
        const std::size_t stallAt = first + replyLength / 2;
        // Logged before the body goes out, so the bytes are those planned up to the cut or the end
        // of the body.
        record(request, response.status, (cutAt ? *cutAt : size) - first);

        auto provide = [this, body, size, stallFor, stallAt, cutAt](std::size_t offset, std::size_t length,
                                                                    httplib::DataSink& sink) {
            std::size_t end = std::min(size, offset + length);
            // The first part ends exactly at stallAt, so that a later call starts at that offset
            // and meets the wait below.
            if (stallFor && offset < stallAt)
                end = std::min(end, stallAt);
            if (cutAt) {
                if (offset >= *cutAt)
                    return false; // closes the connection
                end = std::min(end, *cutAt);
            }
            // Waiting releases the mutex, so other requests go on during the silence. If stop()
            // ends the wait, the reply is broken off; otherwise the rest follows.
            if (stallFor && offset == stallAt) {
                std::unique_lock lock(mutex);
                if (stopped.wait_for(lock, std::chrono::duration<double>(*stallFor),
                                     [this] { return stopping; }))
                    return false;
            }
            if (end > offset)
                sink.write(body->data() + offset, end - offset);
            return true;
        };
        if (active.noLength) {
            // The provider is given how much went out so far.
            response.set_chunked_content_provider(type,
                                                  [provide, size](std::size_t sent, httplib::DataSink& sink) {
                                                      // Without a length, done() is what marks the end of
                                                      // the body. After a cut this point is not reached,
                                                      // since provide() returns false first.
                                                      if (sent >= size) {
                                                          sink.done();
                                                          return true;
                                                      }
                                                      return provide(sent, 64 * 1024, sink);
                                                  });
        } else {
            // The length given is that of the whole body, also for a partial or shortened reply,
            // because the provider works with offsets in it.
            response.set_content_provider(size, type, provide);
        }
    }
};

ContentServer::ContentServer(fs::path root, ContentFaults faults) : m_impl(std::make_unique<Impl>()) {
    m_impl->root = std::move(root);
    m_impl->faults = std::move(faults);
    // A stalled reply keeps its thread for the whole silence, so several threads are needed to
    // answer other requests meanwhile.
    m_impl->server.new_task_queue = [] { return new httplib::ThreadPool(8); };
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        m_impl->serve(request, response);
    };
    m_impl->server.Get(".*", handler);
}

ContentServer::~ContentServer() {
    // The handler works on m_impl, so serving has to end before it is released. A run() on another
    // thread must have returned by then too.
    stop();
}

foundation::Result<void> ContentServer::bind(int port) {
    // Port 0 lets the system choose a free one, which baseUrl() then reports. A failure leaves the
    // port at zero or below, which the check after this catches for both ways.
    if (port == 0)
        m_impl->port = m_impl->server.bind_to_any_port("127.0.0.1");
    else if (m_impl->server.bind_to_port("127.0.0.1", port))
        m_impl->port = port;
    if (m_impl->port <= 0)
        return foundation::Error("content server: cannot listen on 127.0.0.1:" + std::to_string(port));
    return {};
}

void ContentServer::addCatalogueEntries(foundation::Dictionary product, foundation::Dictionary details) {
    // The product goes into the products_info.json reply and the details into packets_info.json.
    // Replies read both lists without the lock, so they must not change while the server runs.
    m_impl->extraProducts.push_back(std::move(product));
    m_impl->extraDetails.push_back(std::move(details));
}

std::string ContentServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_impl->port);
}

void ContentServer::run() {
    m_impl->server.listen_after_bind();
}

void ContentServer::stop() {
    {
        // Set under the mutex so that a stalled reply cannot miss it between testing the flag and
        // falling asleep.
        std::lock_guard lock(m_impl->mutex);
        m_impl->stopping = true;
    }
    // Wakes the stalled replies before the server stops, as they would otherwise hold their
    // threads until the silence is over. The flag stays set, so later stalls end at once.
    m_impl->stopped.notify_all();
    m_impl->server.stop();
}

} // namespace orvelle
