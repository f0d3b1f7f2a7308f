#pragma once

#include "packs/tasks/TransferTask.h"

#include <memory>
#include <string>

namespace packs {

// Downloads a small file into memory: the result is its bytes (Data), or nothing when the
// body is empty, the server stalled for the time-out, the connection failed or the status
// was not 2xx. The callback is made exactly once, unless the task is cancelled.
class DownloadTask : public TransferTask {
public:
    static constexpr double defaultTimeout = 8;

    static std::shared_ptr<DownloadTask> taskWithUrl(std::string url);
    explicit DownloadTask(std::string url) : m_url(std::move(url)) {}

    void main() override;

    const std::string& url() const { return m_url; }
    // Seconds without a new byte after which the server counts as stalled.
    void setTimeout(double seconds) { m_timeout = seconds; }

private:
    const std::string m_url;
    double m_timeout = defaultTimeout;
};

} // namespace packs
