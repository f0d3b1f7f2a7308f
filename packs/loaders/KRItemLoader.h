#pragma once

#include "packs/loaders/KRFileLoader.h"

#include <filesystem>
#include <memory>
#include <string>

namespace packs {

// A named download of one file to its local path, as the registry (KRLoadingManager) keeps
// them. An interrupted transfer is resumed from the scratch file's length while resuming
// brings the file further; two resumes in a row that bring no new byte give up.
class KRItemLoader : public KRFileLoader {
public:
    // How many failures in a row a transfer that had made progress survives.
    static constexpr int repeats = 3;

    KRItemLoader(std::string name, std::filesystem::path localPath, std::string serverPath,
                 KRFileLoaderDelegate* delegate = nullptr);
    static std::shared_ptr<KRItemLoader> loaderWithName(std::string name, std::filesystem::path localPath,
                                                        std::string serverPath, bool startImmediately);

    // Deletes any file at the local path, then starts the transfer.
    void autoLoadingStart();
    // autoLoadingStart() unless the loader is automatic (the registry starts those).
    void start() override;

    const std::string& name() const { return m_name; }
    const std::filesystem::path& localPath() const { return m_localPath; }
    const std::string& serverPath() const { return m_serverPath; }
    bool autoLoading() const { return m_autoLoading; }
    void setAutoLoading(bool autoLoading) { m_autoLoading = autoLoading; }

protected:
    void processReceivedData() override;
    void processDidReceiveResponse(const net::HttpResponse& response) override;
    void processDidReceiveData() override;
    void processDidFailWithError(const std::optional<foundation::Error>& error) override;

private:
    const std::string m_name;
    const std::filesystem::path m_localPath;
    const std::string m_serverPath;
    int m_repeatCounter = 0;
    std::uint64_t m_longestScratch = 0;
    bool m_autoLoading = false;
};

} // namespace packs
