/*
 * Joins one registry loader to three callbacks. The constructor registers the loader, gets the
 * registry going and then subscribes; from there notifications pass observe's name filter, are
 * reduced to a progress number, an error text or a bare call, and reach the owner's handlers.
 */
#include "packs/items/ArchiveDownload.h"

#include "packs/loaders/KRLoadingManager.h"

namespace packs {

ArchiveDownload::ArchiveDownload(KRLoadingManager& registry, const std::filesystem::path& path,
                                 const std::string& link, Handlers handlers)
    : m_handlers(std::move(handlers)) {
    // The loader has to be set before observe() runs, which passes it on as the object to listen
    // to.
    m_loader = registry.addLoaderWithName(path.string(), path, link, false);
    m_loader->setAutoLoading(true);
    if (registry.autoModeState() != KRLoadingManager::autoModeRunning)
        registry.startAutoMode();
    // Each call takes a copy of its handler first: a handler may destroy this object.
    observe(KRLoadingManager::didReceiveDataNotification, [this](const foundation::Notification& n) {
        auto data = m_handlers.data;
        if (data)
            data(n.userInfo[KRLoadingManager::userInfoProgressKey].doubleValue());
    });
    observe(KRLoadingManager::didFailNotification, [this](const foundation::Notification& n) {
        const std::string* error = n.userInfo[KRLoadingManager::userInfoErrorKey].string();
        auto failed = m_handlers.failed;
        if (failed)
            failed(error ? *error : "Unknown error");
    });
    observe(KRLoadingManager::didFinishNotification, [this](const foundation::Notification&) {
        auto finished = m_handlers.finished;
        if (finished)
            finished();
    });
}

const std::string& ArchiveDownload::name() const {
    return m_loader->name();
}

// Keeps the subscription in m_observations, the last member declared and so the first destroyed:
// the lambdas hold this, and must be unregistered before the loader and the handlers they use go.
void ArchiveDownload::observe(const char* notification,
                              std::function<void(const foundation::Notification&)> call) {
    m_observations.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
        notification, m_loader.get(), [this, call = std::move(call)](const foundation::Notification& n) {
            if (n.userInfo[KRLoadingManager::userInfoNameKey].stringValue() == name())
                call(n);
        }));
}

} // namespace packs
