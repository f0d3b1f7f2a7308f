#pragma once

#include "packs/catalogue/CatalogueSources.h"
#include "platform/foundation/Value.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {
class Thread;
}

namespace packs {

// The base of the pack catalogue: the product entries ("products_info") of the content
// server, the last good reply kept in Caches/"products_info.plist", the bundle's copy of
// that file as fallback, promotional settings and a badge counter. Main thread only, unless
// said; a refresh requests on a thread of its own and re-reads on the main run loop.
class KRPurchasesManager {
public:
    static constexpr const char* productsInfoFileName = "products_info.plist";
    static constexpr const char* badgeValueKey = "KRPurchasesManagerBadgeValueKey";
    // Posted (no object) when the badge value was set.
    static constexpr const char* KRPurchasesManagerBadgeValueUpdated =
        "TamblePurchasesManagerBadgeValueUpdated";
    // Top images larger than this are not kept.
    static constexpr std::size_t maximumImageSize = 8 * 1024 * 1024;

    explicit KRPurchasesManager(CatalogueSources sources);
    // Waits for the running refreshes (running the main loop meanwhile).
    virtual ~KRPurchasesManager();
    KRPurchasesManager(const KRPurchasesManager&) = delete;
    KRPurchasesManager& operator=(const KRPurchasesManager&) = delete;

    // Starts a background refresh of the products' description; when it has ended the
    // stored file is re-read on the main run loop.
    virtual void updateProductsInfo();
    // (Re)reads the stored file, else the bundle's copy.
    void readProductsInfo();

    // The product entry, or nullptr.
    const foundation::Dictionary* productInfoWithIdentifier(std::string_view productId) const;
    // YES when the catalogue has no entry for the id, else the entry's "enabled".
    bool productIsEnabled(std::string_view productId) const;
    // The ids of the products (none here; the pack catalogue answers them).
    virtual std::vector<std::string> productIdentifiers() const { return {}; }

    void setBadgeValue(int value);
    int badgeValue() const;
    void resetBadgeValue() { setBadgeValue(0); }

    // Refreshes and top-image downloads that have not ended yet.
    int runningRefreshes() const { return m_running.load(); }

    const std::optional<std::int64_t>& version() const { return m_version; }
    const foundation::Dictionary& productInfoByIndentifierMap() const {
        return m_productInfoByIndentifierMap;
    }
    const foundation::Dictionary& allBanners() const { return m_allBanners; }
    const std::string& generalBannerId() const { return m_generalBannerId; }
    // Any thread.
    std::string topImagePath() const;
    const std::string& bonusTitle() const { return m_bonusTitle; }
    const std::string& bonusSubtitle() const { return m_bonusSubtitle; }
    bool showPaidAppAd() const { return m_showPaidAppAd; }
    bool showBonus() const { return m_showBonus; }
    bool showWatchVideo() const { return m_showWatchVideo; }
    bool showSuccessStories() const { return m_showSuccessStories; }
    const std::string& paidVersionLink() const { return m_paidVersionLink; }

protected:
    const CatalogueSources& sources() const { return m_sources; }
    // The file in Caches, else the bundle's copy, else none.
    std::optional<std::filesystem::path> storedFile(const std::string& fileName) const;
    // The locale of the application's language in the file's "locales", else its "en".
    const foundation::Dictionary* localeOf(const foundation::Value& file) const;
    // Runs work on a thread of its own, counted in runningRefreshes(); then, unless the
    // manager is closing, done on the main run loop while the thread waits.
    void runInBackground(std::string name, std::function<void()> work, std::function<void()> done);
    // Main-thread end of the products refresh.
    virtual void productsInfoDidLoad();

private:
    // Background worker of the top image.
    void loadedImagePathWithURL(const std::string& link);

    const CatalogueSources m_sources;
    std::optional<std::int64_t> m_version;
    foundation::Dictionary m_productInfoByIndentifierMap;
    foundation::Dictionary m_allBanners;
    std::string m_generalBannerId;
    mutable std::mutex m_topImageMutex;
    std::string m_topImagePath; // guarded by m_topImageMutex
    std::string m_bonusTitle;
    std::string m_bonusSubtitle;
    bool m_showPaidAppAd = false;
    bool m_showBonus = false;
    bool m_showWatchVideo = false;
    bool m_showSuccessStories = false;
    std::string m_paidVersionLink;

    std::atomic<int> m_running{0};
    std::atomic<bool> m_closing{false};
    std::vector<std::unique_ptr<foundation::Thread>> m_threads; // main thread only
};

} // namespace packs
