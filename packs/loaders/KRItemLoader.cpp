/*
 * Brings one file from a server to a local path, with the base loader's scratch file as the
 * staging place. The base class runs the transfer and calls the process hooks here: new bytes
 * refill a retry budget, a complete body is moved into place, and a failure either resumes or is
 * passed on. A transfer failure reaches the delegate only when no resume is tried.
 */
#include "packs/loaders/KRItemLoader.h"

#include "packs/loaders/KRFileLoaderDelegate.h"
#include "platform/foundation/Log.h"

namespace packs {

namespace fs = std::filesystem;

// The base is built first and reads serverPath by reference, before m_serverPath moves the string
// away.
KRItemLoader::KRItemLoader(std::string name, fs::path localPath, std::string serverPath,
                           KRFileLoaderDelegate* delegate)
    : KRFileLoader(serverPath, delegate), m_name(std::move(name)), m_localPath(std::move(localPath)),
      m_serverPath(std::move(serverPath)) {}

std::shared_ptr<KRItemLoader> KRItemLoader::loaderWithName(std::string name, fs::path localPath,
                                                           std::string serverPath, bool startImmediately) {
    auto loader =
        std::make_shared<KRItemLoader>(std::move(name), std::move(localPath), std::move(serverPath));
    if (startImmediately)
        loader->start();
    return loader;
}

void KRItemLoader::autoLoadingStart() {
    std::error_code ignored;
    fs::remove(m_localPath, ignored);
    // Named with its class because a plain start() would come back to the override: without end
    // for an ordinary loader, without effect for an automatic one.
    KRFileLoader::start();
}

void KRItemLoader::start() {
    if (!m_autoLoading)
        autoLoadingStart();
}

void KRItemLoader::processDidReceiveData() {
    // Only a file that grows past its longest length so far counts as progress, so that a
    // server that starts over on every resume cannot keep the loader going for ever.
    if (scratchLength() > m_longestScratch) {
        m_longestScratch = scratchLength();
        m_repeatCounter = repeats;
    }
    if (delegate())
        delegate()->didRecieveDataWithProgress(*this, static_cast<float>(currentProgress()));
}

void KRItemLoader::processDidReceiveResponse(const net::HttpResponse& response) {
    if (delegate())
        delegate()->didReceiveResponse(*this, response);
}

void KRItemLoader::processReceivedData() {
    auto self = shared_from_this(); // the delegate may let go of this loader
    std::error_code error;
    fs::remove(m_localPath, error);
    if (m_localPath.has_parent_path())
        fs::create_directories(m_localPath.parent_path(), error);
    fs::rename(filePath(), m_localPath, error);
    if (error) {
        // Another file system: copy, then remove the scratch file.
        error.clear();
        fs::copy_file(filePath(), m_localPath, fs::copy_options::overwrite_existing, error);
        if (!error)
            fs::remove(filePath(), error);
    }
    if (error) {
        foundation::logf("KRItemLoader: could not move {} to {}: {}", filePath().string(),
                         m_localPath.string(), error.message());
        if (delegate())
            delegate()->didFailWithError(*this, foundation::Error("move the download: " + error.message()));
        return;
    }
    // Reported before forgetScratchFile(), since currentProgress() is measured on the scratch
    // file.
    if (delegate())
        delegate()->didRecieveDataWithProgress(*this, static_cast<float>(currentProgress()));
    forgetScratchFile();
    if (delegate())
        delegate()->loaderDidFinishLoading(*this);
}

// Growth past the longest length sets the counter to 3. Failures without further growth then count
// 2 (resume), 1 (resume), 0 (give up). Before any byte is stored the counter is 0, so a first
// failure makes it -1 and is final.
void KRItemLoader::processDidFailWithError(const std::optional<foundation::Error>& error) {
    --m_repeatCounter;
    if (m_repeatCounter > 0 && !filePath().empty() && fs::exists(filePath())) {
        reloadFromByte(scratchLength());
        return;
    }
    if (delegate())
        delegate()->didFailWithError(*this, error);
}

} // namespace packs
