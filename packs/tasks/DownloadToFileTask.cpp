/*
 * Streams a response body to disk piece by piece, so memory use does not grow with the file. The
 * callbacks run on the worker inside runTransfer() and leave any failure in error; main() then
 * closes the file and either reports success or removes it. The two sizes are atomic so that
 * another thread can call progress() meanwhile.
 */
#include "packs/tasks/DownloadToFileTask.h"

#include <fmt/format.h>

#include <fstream>
#include <optional>

namespace packs {

std::shared_ptr<DownloadToFileTask> DownloadToFileTask::taskWithUrl(std::string url,
                                                                    std::filesystem::path targetFile) {
    return std::make_shared<DownloadToFileTask>(std::move(url), std::move(targetFile));
}

double DownloadToFileTask::progress() const {
    double total = m_totalSize.load();
    // With 250 of 1000 bytes received this gives 0.25; the test also avoids dividing by an unknown
    // total of 0.
    return total > 0 ? m_currentSize.load() / total : 0;
}

void DownloadToFileTask::main() {
    auto request = net::HttpRequest::get(m_url);
    request.timeout = m_timeout;
    // Progress compares received bytes with the announced length, so both must count the same
    // uncompressed form.
    request.acceptCompressed = false;
    std::ofstream file;
    std::optional<std::string> error;
    net::HttpClient::Callbacks callbacks;
    callbacks.onResponse = [&](const net::HttpResponse& head) {
        m_currentSize.store(0);
        m_totalSize.store(head.expectedLength > 0 ? double(head.expectedLength) : 0);
        if (head.statusCode < 200 || head.statusCode >= 300) {
            error = fmt::format("GET {}: HTTP status {}", m_url, head.statusCode);
            finishTransfer();
        }
    };
    callbacks.onData = [&](std::string_view piece) {
        m_currentSize.store(m_currentSize.load() + double(piece.size()));
        // Opened at the first piece, so a reply refused for its status creates no file.
        if (!file.is_open())
            file.open(m_fileName, std::ios::binary | std::ios::trunc);
        if (file)
            file.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        if (!file) {
            error = fmt::format("write {}: could not write the file", m_fileName.string());
            finishTransfer();
        }
    };
    callbacks.onComplete = [&](foundation::Result<net::HttpResponse> result) {
        if (!result)
            error = result.error().message();
        else if (!file.is_open() && !error)
            file.open(m_fileName, std::ios::binary | std::ios::trunc); // an empty body
    };
    runTransfer(std::move(request), std::move(callbacks));
    file.close();
    // Marking a cancel as an error gets the file removed, even a complete one; performCallback()
    // then stays silent.
    if (isCancelled() && !error)
        error = "cancelled";
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(m_fileName, ignored);
        performCallback(foundation::Value(*error));
    } else {
        performCallback(foundation::Value());
    }
}

} // namespace packs
