// The download road of a content item: buy, the archive's download through the loader
// registry, its unpacking on the general queue and the swap into the content folder.

#include "packs/items/InappItem.h"

#include "core/settings/DataSource.h"
#include "packs/catalogue/NWPurchasesManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/Reachability.h"

namespace packs {

namespace fs = std::filesystem;

void InappItem::updateContentData() {
    // Modes and built-in items pass even with their content present, since downloadContent only
    // marks them installed and posts the change.
    if (haveContentData() && !isKind(typeMode) && !isKind(typeBuildIn))
        return;
    downloadContent();
}

void InappItem::downloadContent() {
    switch (type()) {
    case typeUnion:
        for (const std::string& id : unionItems()) {
            // Members that cannot be found, have their content or are downloading are skipped; the
            // union's own stored state stays untouched.
            auto item = member(id);
            if (!item || item->haveContentData() || item->state() == stateDownloading)
                continue;
            // Each member starts from the main loop, after this loop has ended; one destroyed by
            // then is skipped, and updateContentData checks its content again.
            foundation::RunLoop::main().post([weak = std::weak_ptr<InappItem>(item)] {
                if (auto pack = weak.lock())
                    pack->updateContentData();
            });
        }
        return;
    case typeMode:
    case typeBuildIn:
        // Nothing is fetched for these kinds, so the item counts as installed at once. The post is
        // for this item alone: notifyChange, which also posts for the unions containing it, is not
        // used.
        m_storedState = stateInstalled;
        foundation::NotificationCenter::defaultCenter().post(kInappItemChangedNotification, this);
        return;
    case typeBank:
        break;
    default:
        return;
    }
    if (m_road.isUnpacking() || !net::Reachability::isReachable())
        return;
    const std::string link = archiveLink();
    if (link.empty()) {
        // Entering "downloading" would show it for ever: nothing ever ends it.
        foundation::logf("pack {}: no archive link; nothing to download", m_productId);
        return;
    }
    // A repeated call during a running download only sets the state again; the progress and the
    // idle hold stay with that download.
    m_storedState = stateDownloading;
    if (m_road.isDownloading())
        return;
    m_downloadProgress = 0;
    // Taken before the download starts, so that an end reported early still finds a hold to
    // release.
    m_idleHold.emplace(device::IdleTimer::shared());
    m_road.download(orvelle::DataSource::tempFileNameForItunesId(m_productId), link);
}

bool InappItem::isOtherMusicDownloadingsStillActive() const {
    for (const auto& item : m_catalogue.bankMusicInappItemsNotInstalled())
        if (item.get() != this && item->state() == stateDownloading)
            return true;
    return false;
}

void InappItem::contentDidReceiveData(double progress) {
    m_downloadProgress = progress;
    m_storedState = stateDownloading;
    notifyChange();
}

void InappItem::contentDownloadDidEnd() {
    m_idleHold.reset();
}

void InappItem::contentUnpackingDidStart() {
    m_storedState = stateUnpacking;
    notifyChange();
}

void InappItem::contentDidInstall() {
    notifyChange();
    notifyItemAvalable();
}

void InappItem::contentDidFail() {
    m_downloadProgress = 0;
    m_catalogue.presentDownloadErrorAlert(name());
    // Set before notifyChange, so observers reading the stored state on that notification find the
    // failure.
    m_storedState = stateFailed;
    notifyChange();
}

} // namespace packs
