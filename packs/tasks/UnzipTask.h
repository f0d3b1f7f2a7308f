#pragma once

#include "packs/tasks/TaskCallback.h"

#include <filesystem>
#include <memory>

namespace packs {

// Unpacks a ZIP archive into a folder, overwriting files there; no member can land outside
// the folder. The result is nothing on success, else the error's text (a missing, damaged
// or hostile archive).
class UnzipTask : public TaskCallback {
public:
    static std::shared_ptr<UnzipTask> taskWithZipFile(std::filesystem::path zipFile,
                                                      std::filesystem::path targetDir);
    UnzipTask(std::filesystem::path zipFile, std::filesystem::path targetDir)
        : m_zipFile(std::move(zipFile)), m_targetDir(std::move(targetDir)) {}

    void main() override;

    const std::filesystem::path& zipFile() const { return m_zipFile; }
    const std::filesystem::path& targetDir() const { return m_targetDir; }

private:
    const std::filesystem::path m_zipFile;
    const std::filesystem::path m_targetDir;
};

} // namespace packs
