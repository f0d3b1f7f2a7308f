#pragma once

#include "packs/items/ContentRoad.h"
#include "platform/device/IdleTimer.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {
class ArchiveClassRegistry;
}
namespace ui {
class Image;
}

namespace packs {

class BaseTask;
class KRItemLoader;
class NWPurchasesManager;
class TaskCallback;

// One piece of content of the pack catalogue: a sound pack, an alarm mode, a built-in item or
// a union of other items. It knows its kind and tracks, whether its content is installed and
// its display state; it fetches its image and its archive's size for display, and `buy`
// downloads, unpacks and installs its content (a pack's archive through the loader registry,
// unpacked on the general queue into a staging folder that then replaces the content folder
// whole). Changes are posted as kInappItemChangedNotification, installed content as
// kInappItemAvailableNotification (the item as object). Made by the catalogue, which outlives
// it, as a shared object; tasks and observers hold it weakly. Main thread only.
class InappItem : public foundation::Archivable,
                  public std::enable_shared_from_this<InappItem>,
                  private ContentRoad::Delegate {
public:
    static constexpr const char* kInappItemChangedNotification = "kInappItemChangedNotification";
    static constexpr const char* kInappItemAvailableNotification = "kInappItemAvailableNotification";
    static constexpr const char* contentFolderName = ".inappcontent";

    // InappItemType, from "type".
    enum Type { typeUnknown = 0, typeUnion = 1, typeMode = 2, typeBank = 3, typeBuildIn = 4 };
    // InappItemBankType, from "bank-type".
    enum BankType { bankTypeUnknown = 0, bankTypeBinaural = 1, bankTypeRegular = 2 };
    // InappItemState, the display state; 0 is also the stored state before any download.
    enum State {
        stateNone = 0,
        stateDownloading = 2,
        stateUnpacking = 3,
        stateInstalled = 4,
        stateFailed = 5,
        stateReady = 6
    };

    // initWithProductId: the catalogue's entries for the id.
    static std::shared_ptr<InappItem> initWithProductId(NWPurchasesManager& catalogue, std::string productId);
    InappItem(NWPurchasesManager& catalogue, std::string productId, foundation::Dictionary infoDictionary,
              foundation::Dictionary additionalInfoDictionary);
    ~InappItem() override;
    InappItem(const InappItem&) = delete;
    InappItem& operator=(const InappItem&) = delete;

    // Catalogue data. Values of another type than the catalogue's read as absent.
    const std::string& productId() const { return m_productId; }
    const foundation::Dictionary& infoDictionary() const { return m_infoDictionary; }
    const foundation::Dictionary& additionalInfoDictionary() const { return m_additionalInfoDictionary; }
    std::string name() const;
    std::string archiveLink() const;
    std::string imageLink() const;
    foundation::Array tracks() const;
    foundation::Array features() const;
    int type() const;
    int bankType() const;
    // A union's member ids: the catalogue's local value "items" when there is one, else the
    // entry's "items"; none for any other kind.
    std::vector<std::string> unionItems() const;
    // Whether this is a union with other among its members.
    bool isDependFromItem(const InappItem& other) const;

    // Content and state.
    std::filesystem::path contentDir() const;
    std::filesystem::path contentDirOld() const;
    std::filesystem::path contentInfoFile() const;
    bool haveContentData() const;
    int state() const;
    int storedState() const { return m_storedState; }
    double downloadProgress() const { return m_downloadProgress; }
    const std::shared_ptr<KRItemLoader>& itemLoader() const;
    // Whether its archive is being unpacked.
    bool isUnpacking() const { return m_road.isUnpacking(); }
    // Removes the content folder, then notifyItemAvalable.
    void deleteContentData();
    // Posts the change, first for every union that contains this item; from another thread
    // the call is handed to the main loop.
    void notifyChange();
    void notifyItemAvalable();

    // The download road.
    void buy() { updateContentData(); }
    void updateContentData();
    void downloadContent();
    // Whether another not yet installed sound pack is downloading.
    bool isOtherMusicDownloadingsStillActive() const;

    // Display data.
    // Whether the archive downloads; a union's, whether one of its members' does (its own
    // stored state never enters downloading, so its busy indicator would never show).
    bool haveAsyncReqests() const;
    double asyncRequestProgress() const;
    std::shared_ptr<ui::Image> getImageForURL(std::string_view url) const;
    // Starts the image download of url unless a size request runs, the same URL downloads, or
    // the URL was answered before in this run; another URL's download is cancelled.
    void asyncDowloadImageFromURL(const std::string& url);
    // Starts the archive's size request unless a display task runs, there is no archive link
    // or the size was answered before in this run.
    void asyncRequestContentSize();
    // Bytes of the archive (a union: of its members): the stored size, 0 before an answer,
    // -1 for a server that gives no length; asks for it while it is below 1.
    std::int64_t contentSize();
    void cancelAsyncRequestsForDisplayData();
    // While the content task is a file download, posts a change every second.
    void updateDownloadProgress();

    // Archiving: productId, infoDictionary, additionalInfoDictionary.
    std::string className() const override { return "InappItem"; }
    foundation::Dictionary encode() const override;
    bool isEqual(const foundation::Archivable& other) const override { return &other == this; }
    // Registers the decoder, which makes items on catalogue.
    static void registerClass(foundation::ArchiveClassRegistry& registry, NWPurchasesManager& catalogue);

private:
    bool isKind(int kind) const { return type() == kind; }
    const foundation::Value& entryValue(std::string_view key) const;
    std::shared_ptr<InappItem> member(const std::string& id) const;
    void postChange() const;

    void gotImageData(const BaseTask& task, const foundation::Value& data);
    void gotContentSize(const BaseTask& task, const foundation::Value& number);
    // The road's steps.
    void contentDidReceiveData(double progress) override;
    void contentDownloadDidEnd() override;
    void contentUnpackingDidStart() override;
    void contentAvailabilityChanged() override { notifyItemAvalable(); }
    void contentDidInstall() override;
    void contentDidFail() override;

    NWPurchasesManager& m_catalogue;
    const std::string m_productId;
    const foundation::Dictionary m_infoDictionary;
    const foundation::Dictionary m_additionalInfoDictionary;
    ContentRoad m_road;
    int m_storedState = stateNone;
    double m_downloadProgress = 0;
    std::shared_ptr<TaskCallback> m_displayTask;
    std::optional<device::IdleTimer::Hold> m_idleHold; // while the archive downloads
    // Answers already had in this run: requests are not made again.
    std::set<std::string> m_answeredImageUrls;
    bool m_sizeAnswered = false;
};

} // namespace packs
