/*
 * Takes a bonus pack's content from the request to the installed folder. getContent marks the
 * request, updateContentData goes on only from that mark and without a content folder, and
 * downloadContent hands the link and a temporary file name to the ContentRoad. The road reports
 * back through the private content callbacks, which store progress or state before they post, so
 * observers read the new values. The content folder outranks the stored state: once it exists,
 * state() answers installed.
 */
#include "packs/items/MusicPackage.h"

#include "core/settings/DataSource.h"
#include "packs/catalogue/NWPurchasesManager.h"
#include "platform/foundation/Check.h"
#include "platform/foundation/FileName.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/Reachability.h"

namespace packs {

namespace fs = std::filesystem;
using foundation::Value;

namespace {

// A missing link or one of another type becomes an empty string, which downloadContent stops at.
std::string textOf(const Value& value) {
    const std::string* text = value.string();
    return text ? *text : std::string();
}

foundation::Array arrayOf(const Value& value) {
    const foundation::Array* array = value.array();
    return array ? *array : foundation::Array();
}

} // namespace

// The id is moved into its member first, so the road's arguments must read m_musicPackageID, not
// the emptied parameter; this relies on the id being declared before m_road.
MusicPackage::MusicPackage(NWPurchasesManager& catalogue, std::string musicPackageID,
                           const foundation::Dictionary& info)
    : m_catalogue(catalogue), m_musicPackageID(std::move(musicPackageID)),
      m_archiveLink(textOf(info[MusicPackageAdditionalInfoArchiveLinkKey])),
      m_tracks(arrayOf(info[MusicPackageAdditionalInfoTracksKey])),
      m_road(orvelle::DataSource::applicationCachesDirectory() / contentFolderName / m_musicPackageID,
             m_musicPackageID, "bonus " + m_musicPackageID, *this) {
    ORVELLE_CHECK(foundation::isPlainFileName(m_musicPackageID),
                  "make music packages only for the catalogue's checked bonus ids");
    m_state = haveContentData() ? stateInstalled : stateNone;
}

MusicPackage::~MusicPackage() = default;

int MusicPackage::state() {
    if (haveContentData())
        m_state = stateInstalled;
    return m_state;
}

const std::shared_ptr<KRItemLoader>& MusicPackage::itemLoader() const {
    return m_road.loader();
}

void MusicPackage::getContent() {
    m_state = stateRequested;
    updateContentData();
}

void MusicPackage::updateContentData() {
    // After a failure a call here does nothing until getContent sets the requested state again.
    if (m_state == stateRequested && !haveContentData())
        downloadContent();
}

void MusicPackage::downloadContent() {
    if (m_road.isUnpacking() || !net::Reachability::isReachable())
        return;
    if (m_archiveLink.empty()) {
        // Entering "downloading" would show it for ever: nothing ever ends it.
        foundation::logf("bonus {}: no archive link; nothing to download", m_musicPackageID);
        return;
    }
    // Set even when a download already runs, because getContent has just put the state back to
    // requested.
    m_state = stateDownloading;
    if (m_road.isDownloading())
        return;
    m_downloadProgress = 0;
    m_road.download(orvelle::DataSource::tempFileNameForMusicPackageID(m_musicPackageID), m_archiveLink);
}

void MusicPackage::deleteContentData() {
    std::error_code ignored;
    // A removal error is dropped, and the notification goes out either way.
    fs::remove_all(m_road.folder().path(), ignored);
    notifyItemAvalable();
}

void MusicPackage::notifyChange() {
    post(kMusicPackageChangedNotification);
}

void MusicPackage::notifyItemAvalable() {
    post(kMusicPackageAvailableNotification);
}

void MusicPackage::post(const char* notification) {
    if (!foundation::RunLoop::isMainThread()) {
        // The raw pointer may wait in the queue because the callers pass string constants, which
        // live as long as the program. A package gone by then posts nothing.
        foundation::RunLoop::main().post([weak = weak_from_this(), notification] {
            if (auto package = weak.lock())
                package->post(notification);
        });
        return;
    }
    foundation::NotificationCenter::defaultCenter().post(notification, this);
}

void MusicPackage::contentDidReceiveData(double progress) {
    m_downloadProgress = progress;
    notifyChange();
}

void MusicPackage::contentUnpackingDidStart() {
    m_state = stateUnpacking;
    notifyChange();
}

void MusicPackage::contentDidInstall() {
    // No state is written here: state() switches to installed when it finds the folder.
    notifyChange();
    notifyItemAvalable();
}

void MusicPackage::contentDidFail() {
    m_downloadProgress = 0;
    m_catalogue.presentDownloadErrorAlert(m_musicPackageName);
    m_state = stateFailed;
    notifyChange();
}

} // namespace packs
