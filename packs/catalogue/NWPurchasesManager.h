#pragma once

#include "packs/catalogue/KRPurchasesManager.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvelle {
class SoundPackCatalog;
}

namespace packs {

class BonusItem;
class InappItem;

// The application's catalogue: on top of the product entries it reads the pack details
// ("packets_info": products, bonus packs) from the content server, kept in
// Caches/"packets_info.plist" with the bundle's copy as fallback, and keeps a small store of
// local values per product in Caches/"products_local_info.plist". It owns one content item per
// enabled product (made once, on first use) and one bonus item per bonus id (made again after
// each re-read of the pack details), answers the lists the screens and the sounds use, and
// shows the packs' alerts through its presenter. Main thread only.
class NWPurchasesManager : public KRPurchasesManager {
public:
    static constexpr const char* packetsInfoFileName = "packets_info.plist";
    static constexpr const char* productsLocalInfoFileName = "products_local_info.plist";

    static constexpr const char* NWPurchasesManagerProductsKey = "products";
    static constexpr const char* NWPurchasesManagerBonusItemsKey = "bonus-items";
    static constexpr const char* NWPurchasesManagerPacketsKey = "packets";
    static constexpr const char* NWPurchasesManagerProductInfoIdKey = "id";
    static constexpr const char* NWPurchasesManagerProductInfoNameKey = "name";
    static constexpr const char* NWPurchasesManagerProductInfoDescriptionKey = "description";
    static constexpr const char* NWPurchasesManagerProductInfoShortDescriptionKey = "description-short";
    static constexpr const char* NWPurchasesManagerProductInfoTypeKey = "type";
    static constexpr const char* NWPurchasesManagerProductInfoBankKey = "bank";
    static constexpr const char* NWPurchasesManagerProductInfoBankTypeKey = "bank-type";
    static constexpr const char* NWPurchasesManagerProductInfoModeIdKey = "mode-id";
    static constexpr const char* NWPurchasesManagerProductInfoSortOrderKey = "sort-order";
    static constexpr const char* NWPurchasesManagerProductInfoArchiveLinkKey = "archive-link";
    static constexpr const char* NWPurchasesManagerProductInfoImageLinkKey = "image-link";
    static constexpr const char* NWPurchasesManagerProductInfoImageLocalKey = "image-local";
    static constexpr const char* NWPurchasesManagerProductInfoItemsKey = "items";
    static constexpr const char* NWPurchasesManagerProductInfoTracksKey = "tracks";
    static constexpr const char* NWPurchasesManagerProductInfoFeaturesKey = "features-list";
    static constexpr const char* NWPurchasesManagerProductInfoFeatureTitleKey = "title";
    static constexpr const char* NWPurchasesManagerProductInfoFeatureDescriptionKey = "description";
    static constexpr const char* NWPurchasesManagerTrackNameKey = "name";
    static constexpr const char* NWPurchasesManagerTrackTitleKey = "title";
    static constexpr const char* NWPurchasesManagerTrackLinkKey = "link";
    static constexpr const char* NWPurchasesManagerBonusItemInfoIdKey = "id";
    static constexpr const char* NWPurchasesManagerBonusItemInfoReasonKey = "reason";
    static constexpr const char* NWPurchasesManagerBonusItemInfoTracksKey = "tracks";
    static constexpr const char* NWPurchasesManagerProductLocalInfoContentSizeKey = "content-size";
    // The user defaults key of inappsOpenCount.
    static constexpr const char* inappsOpenCountKey = "InappContenViewControllerOpenCount";

    // Shows an alert (title, message, button).
    using AlertPresenter = std::function<void(const std::string&, const std::string&, const std::string&)>;

    // The program's catalogue, made on first use with the program's sources.
    static NWPurchasesManager& manager();

    explicit NWPurchasesManager(CatalogueSources sources);
    ~NWPurchasesManager() override;

    // Refreshes the products and, on another thread, the pack details.
    void updateProductsInfo() override;
    // (Re)reads "packets_info.plist".
    void readPacketsInfo();

    // The product's / bonus pack's entry, or nullptr; the file is read when never read yet.
    const foundation::Dictionary* productAdditionalInfoWithIdentifier(std::string_view productId);
    const foundation::Dictionary* bonusAdditionalInfoWithIdentifier(std::string_view bonusId);

    std::vector<std::string> productIdentifiers() const override;
    // The application's seven bonus pack ids, in order.
    std::vector<std::string> bonusIdentifiers() const;
    // The product id of the union of all music packs (a setting of the build).
    static std::string NWPurchasesManagerProductAllMusic();

    // Stores value under key for the product and writes the file; nothing when an argument
    // is missing (empty) or value is null.
    void setProductLocalInfoObject(const foundation::Value& value, std::string_view key,
                                   std::string_view productId);
    // The value, or null.
    foundation::Value productLocalInfoObjectForKey(std::string_view key, std::string_view productId);
    // "<productId>_<key>", or none when either is empty.
    static std::optional<std::string> privateLocalInfoKeyWithKey(std::string_view key,
                                                                 std::string_view productId);
    const foundation::Dictionary& productLocalInfo();
    void readProductsLocalInfo();
    void saveProductsLocalInfo();

    // Content items: all of them (made on first use, ordered by id), and by id.
    std::vector<std::shared_ptr<InappItem>> inappItems();
    std::shared_ptr<InappItem> inappItemWithProductId(std::string_view productId);
    // Bonus items, in the order of bonusIdentifiers(), and by id.
    std::vector<std::shared_ptr<BonusItem>> bonusItems();
    std::shared_ptr<BonusItem> bonusItemWithId(std::string_view bonusId);
    // The items of that "bank-type": unions first, then by "name" without regard to case.
    std::vector<std::shared_ptr<InappItem>> filterAndSortItemsByBankType(std::string_view bankType);
    std::vector<std::shared_ptr<InappItem>> regularInappItems() {
        return filterAndSortItemsByBankType("regular");
    }
    std::vector<std::shared_ptr<InappItem>> binauralInappItems() {
        return filterAndSortItemsByBankType("binaural");
    }
    // Sound packs not installed, by "sort-order".
    std::vector<std::shared_ptr<InappItem>> bankMusicInappItemsNotInstalled();
    // Alarm-mode items by "mode-id", highest first; the first with that "mode-id".
    std::vector<std::shared_ptr<InappItem>> modeInappItems();
    std::shared_ptr<InappItem> modeInappItemWithModeId(int modeId);
    // The first bonus item whose reason equals reason without regard to case.
    std::shared_ptr<BonusItem> bonusItemWithReason(std::string_view reason);

    // The catalogue as the sounds see it (installed packs and bonus packages).
    orvelle::SoundPackCatalog& soundCatalog();

    // The packs' alerts: shown as ui::AlertView until a presenter is set.
    void setAlertPresenter(AlertPresenter presenter) { m_alertPresenter = std::move(presenter); }
    void presentAlert(const std::string& title, const std::string& message, const std::string& button) const;
    // The download-error alert, with name in place of "{BankName}" in its title.
    void presentDownloadErrorAlert(const std::string& name) const;

    // The machine's hardware name (uname's machine: "x86_64", "aarch64").
    static std::string platform();
    static void setInappsOpenCount(int count);
    static int inappsOpenCount();

    const std::optional<foundation::Array>& packets() const { return m_packets; }
    void setPackets(std::optional<foundation::Array> packets) { m_packets = std::move(packets); }

protected:
    // Main-thread end of the pack-details refresh.
    virtual void packetsInfoDidLoad();

private:
    foundation::Dictionary m_productAdditionalInfoByIdMap;
    foundation::Dictionary m_bonusAdditionalInfoByIdMap;
    bool m_packetsInfoRead = false;
    std::optional<foundation::Array> m_packets;
    foundation::Dictionary m_productLocalInfoByIdMap;
    bool m_productLocalInfoRead = false;
    std::optional<std::map<std::string, std::shared_ptr<InappItem>, std::less<>>> m_inappItemByIdMap;
    std::optional<std::vector<std::shared_ptr<BonusItem>>> m_bonusItems;
    AlertPresenter m_alertPresenter;
    std::unique_ptr<orvelle::SoundPackCatalog> m_soundCatalog;
};

} // namespace packs
