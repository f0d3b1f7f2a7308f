#pragma once

#include "packs/tasks/TransferTask.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

namespace packs {

// Downloads a file to disk: the result is nothing on success, else the error's text (the
// partial file is then removed). A status other than 2xx is an error.
class DownloadToFileTask : public TransferTask {
public:
    static std::shared_ptr<DownloadToFileTask> taskWithUrl(std::string url, std::filesystem::path targetFile);
    DownloadToFileTask(std::string url, std::filesystem::path targetFile)
        : m_url(std::move(url)), m_fileName(std::move(targetFile)) {}

    void main() override;

    const std::string& url() const { return m_url; }
    const std::filesystem::path& fileName() const { return m_fileName; }
    // Share of the announced length received so far; 0 while no length is known.
    double progress() const;
    void setTimeout(double seconds) { m_timeout = seconds; }

private:
    const std::string m_url;
    const std::filesystem::path m_fileName;
    double m_timeout = 60;
    std::atomic<double> m_totalSize{0};
    std::atomic<double> m_currentSize{0};
};

} // namespace packs
