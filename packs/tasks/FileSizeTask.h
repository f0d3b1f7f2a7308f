#pragma once

#include "packs/tasks/TransferTask.h"

#include <cstdint>
#include <memory>
#include <string>

namespace packs {

// Asks a server for the length of a file: the result is a number, the announced length in
// bytes, -1 when the server gives none, 0 when no successful answer came (no server, a
// status other than 2xx). The transfer stops once the response's head has arrived.
class FileSizeTask : public TransferTask {
public:
    static std::shared_ptr<FileSizeTask> taskWithUrl(std::string url);
    explicit FileSizeTask(std::string url) : m_url(std::move(url)) {}

    void main() override;

    const std::string& url() const { return m_url; }
    std::int64_t fileSize() const { return m_fileSize; }
    // Seconds the request may go without progress.
    void setTimeout(double seconds) { m_timeout = seconds; }

private:
    const std::string m_url;
    double m_timeout = 60;
    std::int64_t m_fileSize = 0; // worker only
};

} // namespace packs
