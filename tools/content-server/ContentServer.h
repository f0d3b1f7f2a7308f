#pragma once

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"
#include "tools/content-server/ContentFaults.h"

#include <filesystem>
#include <memory>
#include <string>

namespace orvelle {

// The project's own content server (cpp-httplib, 127.0.0.1 only, several requests at
// once): the catalogue replies, archives, images and previews of a content tree (see
// ContentTree), with ranges, the faults of ContentFaults, a log line per request on
// standard error, and "/_control/requests" and "/_control/faults?set=F,..." for tests.
class ContentServer {
public:
    ContentServer(std::filesystem::path root, ContentFaults faults);
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    // Adds an entry to every locale's "products" of the products reply and one to the pack
    // details reply (links may start with ContentTree::baseUrlMark). Before run().
    void addCatalogueEntries(foundation::Dictionary product, foundation::Dictionary details);
    // Binds 127.0.0.1:port (0: any free port).
    foundation::Result<void> bind(int port);
    // "http://127.0.0.1:<port>".
    std::string baseUrl() const;
    // Serves until stop() (safe from any thread, a signal handler's thread included).
    void run();
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace orvelle
