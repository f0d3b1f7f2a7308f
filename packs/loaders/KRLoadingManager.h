#pragma once

#include "packs/loaders/KRFileLoaderDelegate.h"
#include "packs/loaders/KRItemLoader.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace packs {

// The registry of named downloads. It turns its loaders' callbacks into notifications (the
// object is the loader) and, in automatic mode, runs one automatic loader at a time, in the
// order they were registered, starting the next when one ends. Main thread only.
class KRLoadingManager : public KRFileLoaderDelegate {
public:
    static constexpr const char* didReceiveDataNotification = "KRLoadingManagerDidReceiveDataNotification";
    static constexpr const char* didReceiveResponseNotification =
        "KRLoadingManagerDidReceiveResponseNotification";
    static constexpr const char* didFailNotification = "KRLoadingManagerDidFailNotification";
    static constexpr const char* didFinishNotification = "KRLoadingManagerDidFinishNotification";
    static constexpr const char* userInfoNameKey = "name";
    static constexpr const char* userInfoProgressKey = "progress";
    // The response as {"statusCode", "expectedLength", "url"}.
    static constexpr const char* userInfoResponseKey = "response";
    // The error's text; absent when the loader had none.
    static constexpr const char* userInfoErrorKey = "error";

    enum AutoModeState { autoModeNone = 0, autoModeStopped = 1, autoModeRunning = 2 };

    // The program's registry, made on first use.
    static KRLoadingManager& manager();

    KRLoadingManager() = default;
    ~KRLoadingManager() override;
    KRLoadingManager(const KRLoadingManager&) = delete;
    KRLoadingManager& operator=(const KRLoadingManager&) = delete;

    // Keeps loader under its name and becomes its delegate; a loader already under that
    // name is cancelled and replaced (when it was the running automatic one, the next
    // automatic loader starts). A loader without a name is ignored.
    void addLoader(std::shared_ptr<KRItemLoader> loader);
    std::shared_ptr<KRItemLoader> addLoaderWithName(std::string name, std::filesystem::path localPath,
                                                    std::string serverPath, bool startImmediately);
    std::shared_ptr<KRItemLoader> loaderWithName(std::string_view name) const;
    // How many loaders it keeps (running or waiting).
    std::size_t loaderCount() const { return m_loaderByName.size(); }
    // Cancels and forgets the loader; an empty or unknown name is ignored.
    void removeLoaderWithName(std::string_view name);

    void startAutoMode();
    void stopAutoMode() { m_autoModeState = autoModeStopped; }
    int autoModeState() const { return m_autoModeState; }
    void setAutoModeState(int state) { m_autoModeState = state; }
    // In automatic mode, starts the first automatic loader; with none left, stops it.
    void nextAutoItemLoader();

    void didRecieveDataWithProgress(KRFileLoader& loader, float progress) override;
    void didReceiveResponse(KRFileLoader& loader, const net::HttpResponse& response) override;
    void didFailWithError(KRFileLoader& loader, const std::optional<foundation::Error>& error) override;
    void loaderDidFinishLoading(KRFileLoader& loader) override;

private:
    // The item loader when it is the one registered under its name.
    KRItemLoader* registered(KRFileLoader& loader) const;
    // Removes the loader and goes on with the next automatic one when it was automatic.
    void loaderEnded(KRItemLoader& loader);

    std::vector<std::pair<std::string, std::shared_ptr<KRItemLoader>>> m_loaderByName;
    int m_autoModeState = autoModeNone;
};

} // namespace packs
