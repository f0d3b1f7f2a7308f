#pragma once

#include "packs/items/ContentRoad.h"
#include "platform/foundation/Value.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace packs {

class KRItemLoader;
class NWPurchasesManager;
class TaskCallback;

// The track package of a bonus pack: its archive downloads through the loader registry, is
// unpacked on the general queue into a staging folder and replaces its content folder
// (<Caches>/".musiccontent"/<id>) whole. State and progress changes are posted as
// kMusicPackageChangedNotification, installed content as kMusicPackageAvailableNotification
// (the package as object). A shared object; tasks and observers hold it weakly, and a
// download still running when it goes ends unobserved. Main thread only.
class MusicPackage : public std::enable_shared_from_this<MusicPackage>, private ContentRoad::Delegate {
public:
    static constexpr const char* kMusicPackageChangedNotification = "kMusicPackageChangedNotification";
    static constexpr const char* kMusicPackageAvailableNotification = "kMusicPackageAvailableNotification";
    static constexpr const char* MusicPackageAdditionalInfoArchiveLinkKey = "archive-link";
    static constexpr const char* MusicPackageAdditionalInfoTracksKey = "tracks";
    static constexpr const char* contentFolderName = ".musiccontent";

    // MusicPackageState.
    enum State {
        stateNone = 0,
        stateRequested = 1,
        stateDownloading = 2,
        stateUnpacking = 3,
        stateInstalled = 4,
        stateFailed = 5
    };

    // initWithMusicPackageID:andAdditionalInfo:, with the bonus entry.
    MusicPackage(NWPurchasesManager& catalogue, std::string musicPackageID,
                 const foundation::Dictionary& info);
    ~MusicPackage() override;
    MusicPackage(const MusicPackage&) = delete;
    MusicPackage& operator=(const MusicPackage&) = delete;

    // 4 for good once the content folder exists.
    int state();
    double downloadProgress() const { return m_downloadProgress; }
    // Asks for the content: state 1, then the download unless it is there.
    void getContent();
    void updateContentData();
    void downloadContent();
    std::filesystem::path contentDirectory() const { return m_road.folder().path(); }
    const foundation::Array& tracks() const { return m_tracks; }
    bool haveContentData() const { return m_road.folder().exists(); }
    // Removes the content folder, then notifyItemAvalable.
    void deleteContentData();
    // Post on the main thread; from another thread handed to it without waiting.
    void notifyChange();
    void notifyItemAvalable();

    const std::string& musicPackageID() const { return m_musicPackageID; }
    const std::string& musicPackageName() const { return m_musicPackageName; }
    void setMusicPackageName(std::string name) { m_musicPackageName = std::move(name); }
    const std::string& archiveLink() const { return m_archiveLink; }
    const std::shared_ptr<KRItemLoader>& itemLoader() const;
    // Whether its archive is being unpacked.
    bool isUnpacking() const { return m_road.isUnpacking(); }

private:
    void post(const char* notification);
    void contentDidReceiveData(double progress) override;
    void contentUnpackingDidStart() override;
    void contentAvailabilityChanged() override { notifyItemAvalable(); }
    void contentDidInstall() override;
    void contentDidFail() override;

    NWPurchasesManager& m_catalogue;
    const std::string m_musicPackageID;
    std::string m_musicPackageName;
    const std::string m_archiveLink;
    const foundation::Array m_tracks;
    ContentRoad m_road;
    int m_state = stateNone;
    double m_downloadProgress = 0;
};

} // namespace packs
