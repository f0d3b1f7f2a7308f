/*
 * Keeps downloads in a list ordered by first registration and acts as their delegate. A loader's
 * callback first passes registered(), which drops it unless that very loader is still listed, and
 * is then posted as a notification. A finish or failure goes on to loaderEnded(), which takes the
 * loader off the list and, for an automatic one, lets nextAutoItemLoader() pick the next from the
 * front.
 */
#include "packs/loaders/KRLoadingManager.h"

#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace packs {

KRLoadingManager& KRLoadingManager::manager() {
    static KRLoadingManager instance;
    return instance;
}

KRLoadingManager::~KRLoadingManager() {
    for (auto& [name, loader] : m_loaderByName) {
        // Others may hold the loader longer than the registry lives, so its pointer back here is
        // cleared before cancel().
        loader->setDelegate(nullptr);
        loader->cancel();
    }
}

void KRLoadingManager::addLoader(std::shared_ptr<KRItemLoader> loader) {
    if (!loader || loader->name().empty())
        return;
    loader->setDelegate(this);
    auto existing = std::find_if(m_loaderByName.begin(), m_loaderByName.end(),
                                 [&](const auto& entry) { return entry.first == loader->name(); });
    if (existing == m_loaderByName.end()) {
        m_loaderByName.emplace_back(loader->name(), std::move(loader));
        return;
    }
    auto replaced = std::move(existing->second);
    // The newcomer takes the old slot, and with it the old place in the automatic order.
    existing->second = std::move(loader);
    // Read before cancel(), which stops the transfer and would make isLoading() false.
    bool wasRunningAutomatic = replaced->autoLoading() && replaced->isLoading();
    replaced->setDelegate(nullptr);
    replaced->cancel();
    if (wasRunningAutomatic)
        nextAutoItemLoader();
}

std::shared_ptr<KRItemLoader> KRLoadingManager::addLoaderWithName(std::string name,
                                                                  std::filesystem::path localPath,
                                                                  std::string serverPath,
                                                                  bool startImmediately) {
    auto loader =
        std::make_shared<KRItemLoader>(std::move(name), std::move(localPath), std::move(serverPath), this);
    // Listed before it starts, because registered() drops callbacks from a loader that is not
    // listed.
    addLoader(loader);
    if (startImmediately)
        loader->start();
    return loader;
}

std::shared_ptr<KRItemLoader> KRLoadingManager::loaderWithName(std::string_view name) const {
    auto found = std::find_if(m_loaderByName.begin(), m_loaderByName.end(),
                              [&](const auto& entry) { return entry.first == name; });
    return found == m_loaderByName.end() ? nullptr : found->second;
}

void KRLoadingManager::removeLoaderWithName(std::string_view name) {
    if (name.empty())
        return;
    auto found = std::find_if(m_loaderByName.begin(), m_loaderByName.end(),
                              [&](const auto& entry) { return entry.first == name; });
    if (found == m_loaderByName.end())
        return;
    // Taken out of the entry first, so the loader outlives the erase and can still be cancelled.
    // The name may point into that loader and is not read after this.
    auto loader = std::move(found->second);
    m_loaderByName.erase(found);
    loader->cancel();
}

void KRLoadingManager::startAutoMode() {
    m_autoModeState = autoModeRunning;
    nextAutoItemLoader();
}

// Leaves the first automatic loader be if it is running. With automatic A, manual B and automatic
// C, A runs first; once it is removed, the loop passes over B and starts C. When none is left the
// mode becomes stopped, and automatic loaders added later wait until it is running again.
void KRLoadingManager::nextAutoItemLoader() {
    if (m_autoModeState != autoModeRunning)
        return;
    for (const auto& [name, loader] : m_loaderByName) {
        if (loader->autoLoading()) {
            if (!loader->isLoading())
                loader->autoLoadingStart();
            return;
        }
    }
    stopAutoMode();
}

KRItemLoader* KRLoadingManager::registered(KRFileLoader& loader) const {
    auto* item = dynamic_cast<KRItemLoader*>(&loader);
    if (!item)
        return nullptr;
    // A loader replaced under the same name finds its successor here; comparing the pointers keeps
    // its late callbacks from being reported as the successor's.
    auto stored = loaderWithName(item->name());
    return stored.get() == item ? item : nullptr;
}

void KRLoadingManager::didRecieveDataWithProgress(KRFileLoader& loader, float progress) {
    auto* item = registered(loader);
    if (!item)
        return;
    foundation::NotificationCenter::defaultCenter().post(
        didReceiveDataNotification, item,
        {{userInfoNameKey, item->name()}, {userInfoProgressKey, static_cast<double>(progress)}});
}

void KRLoadingManager::didReceiveResponse(KRFileLoader& loader, const net::HttpResponse& response) {
    auto* item = registered(loader);
    if (!item)
        return;
    foundation::Dictionary head{{"statusCode", response.statusCode},
                                {"expectedLength", static_cast<long long>(response.expectedLength)},
                                {"url", response.url}};
    foundation::NotificationCenter::defaultCenter().post(
        didReceiveResponseNotification, item, {{userInfoNameKey, item->name()}, {userInfoResponseKey, head}});
}

void KRLoadingManager::didFailWithError(KRFileLoader& loader, const std::optional<foundation::Error>& error) {
    auto* item = registered(loader);
    if (!item)
        return;
    foundation::Dictionary userInfo{{userInfoNameKey, item->name()}};
    if (error)
        userInfo.set(userInfoErrorKey, error->message());
    // Posted while the loader is still listed, so an observer can look it up by name.
    foundation::NotificationCenter::defaultCenter().post(didFailNotification, item, userInfo);
    loaderEnded(*item);
}

void KRLoadingManager::loaderDidFinishLoading(KRFileLoader& loader) {
    auto* item = registered(loader);
    if (!item)
        return;
    foundation::NotificationCenter::defaultCenter().post(didFinishNotification, item,
                                                         {{userInfoNameKey, item->name()}});
    loaderEnded(*item);
}

void KRLoadingManager::loaderEnded(KRItemLoader& loader) {
    auto keep = loader.shared_from_this(); // removing it lets go of the registry's hold
    bool automatic = loader.autoLoading();
    // Has to come before the next pick: a listed loader that no longer loads would be found first
    // and started again.
    removeLoaderWithName(loader.name());
    if (automatic)
        nextAutoItemLoader();
}

} // namespace packs
