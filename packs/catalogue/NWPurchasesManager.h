#pragma once

#include "packs/catalogue/KRPurchasesManager.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace packs {

// The application's catalogue: on top of the product entries it reads the pack details
// ("packets_info": products, bonus packs) from the content server, kept in
// Caches/"packets_info.plist" with the bundle's copy as fallback, and keeps a small store of
// local values per product in Caches/"products_local_info.plist". Main thread only.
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

    // The program's catalogue, made on first use with the program's sources.
    static NWPurchasesManager& manager();

    explicit NWPurchasesManager(CatalogueSources sources);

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
};

} // namespace packs
