/*
 * Opens and unpacks an archive on the worker, then reports a null Value or the error's text.
 * Cancelling does not interrupt the unpacking; it suppresses the callback.
 */
#include "packs/tasks/UnzipTask.h"

#include "platform/foundation/Log.h"
#include "platform/net/ZipArchive.h"

namespace packs {

std::shared_ptr<UnzipTask> UnzipTask::taskWithZipFile(std::filesystem::path zipFile,
                                                      std::filesystem::path targetDir) {
    return std::make_shared<UnzipTask>(std::move(zipFile), std::move(targetDir));
}

void UnzipTask::main() {
    auto archive = net::ZipArchive::open(m_zipFile);
    // A failed open is turned into a failed extraction, so one branch below handles both.
    auto extracted = archive ? archive->extractTo(m_targetDir) : foundation::Result<void>(archive.error());
    if (!extracted) {
        foundation::logf("unzip {}: {}", m_zipFile.string(), extracted.error().message());
        performCallback(foundation::Value(extracted.error().message()));
        return;
    }
    performCallback(foundation::Value());
}

} // namespace packs
