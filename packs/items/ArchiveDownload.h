#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace packs {

class KRItemLoader;
class KRLoadingManager;

// One content archive downloading through the loader registry: an automatic loader named
// after its local path, the registry's automatic mode started unless it runs, and the
// registry's data, failure and finish notifications for that loader (with its name) turned
// into calls. Destroying it stops the observing only; the loader runs on in the registry.
// Main thread only.
class ArchiveDownload {
public:
    struct Handlers {
        std::function<void(double progress)> data;
        // The error's text; "Unknown error" when the loader had none.
        std::function<void(const std::string& error)> failed;
        std::function<void()> finished;
    };

    ArchiveDownload(KRLoadingManager& registry, const std::filesystem::path& path, const std::string& link,
                    Handlers handlers);
    ArchiveDownload(const ArchiveDownload&) = delete;
    ArchiveDownload& operator=(const ArchiveDownload&) = delete;

    // The loader's name, which is also the archive's path.
    const std::string& name() const;
    const std::shared_ptr<KRItemLoader>& loader() const { return m_loader; }

private:
    void observe(const char* notification, std::function<void(const foundation::Notification&)> call);

    std::shared_ptr<KRItemLoader> m_loader;
    Handlers m_handlers;
    std::vector<foundation::Observation> m_observations;
};

} // namespace packs
