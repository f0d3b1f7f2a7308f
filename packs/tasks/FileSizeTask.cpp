#include "packs/tasks/FileSizeTask.h"

namespace packs {

std::shared_ptr<FileSizeTask> FileSizeTask::taskWithUrl(std::string url) {
    return std::make_shared<FileSizeTask>(std::move(url));
}

void FileSizeTask::main() {
    auto request = net::HttpRequest::get(m_url);
    request.timeout = m_timeout;
    // The length of the file as stored, not of a compressed form of it.
    request.acceptCompressed = false;
    m_fileSize = 0;
    net::HttpClient::Callbacks callbacks;
    callbacks.onResponse = [this](const net::HttpResponse& head) {
        if (head.statusCode >= 200 && head.statusCode < 300)
            m_fileSize = head.expectedLength < 0 ? -1 : head.expectedLength;
        finishTransfer();
    };
    runTransfer(std::move(request), std::move(callbacks));
    performCallback(foundation::Value(static_cast<long long>(m_fileSize)));
}

} // namespace packs
