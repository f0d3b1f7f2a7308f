/*
 * Presents one catalogue product as a content item: its catalogue texts, whether its content is on
 * disk, and the image and size fetched for display. Answers are worked out on each call from the
 * copied dictionaries, the disk or the catalogue's local info; a union derives its content, state
 * and size from its members, looked up by id. Content arrives through m_road, while image and size
 * requests share the single m_displayTask. Their answers come back to gotImageData and
 * gotContentSize, which store the result, free the task and then post a change.
 */
#include "packs/items/InappItem.h"

#include "core/settings/DataSource.h"
#include "packs/catalogue/NWPurchasesManager.h"
#include "packs/tasks/DownloadTask.h"
#include "packs/tasks/DownloadToFileTask.h"
#include "packs/tasks/FileSizeTask.h"
#include "packs/tasks/TaskManager.h"
#include "platform/foundation/ArchiveClassRegistry.h"
#include "platform/foundation/Check.h"
#include "platform/foundation/FileName.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"

#include <algorithm>

namespace packs {

namespace fs = std::filesystem;
using foundation::Value;
using Catalogue = NWPurchasesManager;

namespace {

const foundation::Array& emptyArray() {
    static const foundation::Array empty;
    return empty;
}

std::string textOf(const Value& value) {
    const std::string* text = value.string();
    return text ? *text : std::string();
}

} // namespace

std::shared_ptr<InappItem> InappItem::initWithProductId(NWPurchasesManager& catalogue,
                                                        std::string productId) {
    // Both lookups come before productId is moved away. A product without additional info gets an
    // empty dictionary, so its name is empty and its type unknown.
    const foundation::Dictionary* info = catalogue.productInfoWithIdentifier(productId);
    const foundation::Dictionary* additional = catalogue.productAdditionalInfoWithIdentifier(productId);
    return std::make_shared<InappItem>(catalogue, std::move(productId),
                                       info ? *info : foundation::Dictionary(),
                                       additional ? *additional : foundation::Dictionary());
}

// Members are initialised in the order of their declaration, so m_productId has to be declared
// ahead of m_road, which is built from it.
InappItem::InappItem(NWPurchasesManager& catalogue, std::string productId,
                     foundation::Dictionary infoDictionary, foundation::Dictionary additionalInfoDictionary)
    : m_catalogue(catalogue), m_productId(std::move(productId)), m_infoDictionary(std::move(infoDictionary)),
      m_additionalInfoDictionary(std::move(additionalInfoDictionary)),
      m_road(orvelle::DataSource::applicationCachesDirectory() / contentFolderName / m_productId, m_productId,
             "pack " + m_productId, *this) {
    // The id becomes a folder name, and deleteContentData() removes that folder with everything in
    // it, so an id with path parts must not get this far. Making the road before this check only
    // stores paths and touches no disk.
    ORVELLE_CHECK(foundation::isPlainFileName(m_productId),
                  "make content items only for the catalogue's checked product ids");
}

InappItem::~InappItem() {
    if (m_displayTask)
        m_displayTask->cancel();
}

// Catalogue data.

const Value& InappItem::entryValue(std::string_view key) const {
    return m_additionalInfoDictionary[key];
}

std::string InappItem::name() const {
    return textOf(entryValue(Catalogue::NWPurchasesManagerProductInfoNameKey));
}

std::string InappItem::archiveLink() const {
    return textOf(entryValue(Catalogue::NWPurchasesManagerProductInfoArchiveLinkKey));
}

std::string InappItem::imageLink() const {
    return textOf(entryValue(Catalogue::NWPurchasesManagerProductInfoImageLinkKey));
}

foundation::Array InappItem::tracks() const {
    const foundation::Array* tracks = entryValue(Catalogue::NWPurchasesManagerProductInfoTracksKey).array();
    return tracks ? *tracks : emptyArray();
}

foundation::Array InappItem::features() const {
    const foundation::Array* features =
        entryValue(Catalogue::NWPurchasesManagerProductInfoFeaturesKey).array();
    return features ? *features : emptyArray();
}

// The match is exact: "union" gives typeUnion, while "Union", a missing entry or one that is not
// text gives typeUnknown.
int InappItem::type() const {
    const std::string type = textOf(entryValue(Catalogue::NWPurchasesManagerProductInfoTypeKey));
    if (type == "union")
        return typeUnion;
    if (type == "mode")
        return typeMode;
    if (type == "bank")
        return typeBank;
    if (type == "buildin")
        return typeBuildIn;
    return typeUnknown;
}

int InappItem::bankType() const {
    const std::string bankType = textOf(entryValue(Catalogue::NWPurchasesManagerProductInfoBankTypeKey));
    if (bankType == "binaural")
        return bankTypeBinaural;
    if (bankType == "regular")
        return bankTypeRegular;
    return bankTypeUnknown;
}

std::vector<std::string> InappItem::unionItems() const {
    if (!isKind(typeUnion))
        return {};
    // members may point into local, so the value is kept in a variable to the end of the method. A
    // local list wins even when it is empty; the catalogue's own list is used only when there is
    // no local array.
    Value local = m_catalogue.productLocalInfoObjectForKey(Catalogue::NWPurchasesManagerProductInfoItemsKey,
                                                           m_productId);
    const foundation::Array* members = local.array();
    if (!members)
        members = entryValue(Catalogue::NWPurchasesManagerProductInfoItemsKey).array();
    std::vector<std::string> ids;
    if (members)
        for (const Value& id : *members)
            if (const std::string* text = id.string())
                ids.push_back(*text);
    return ids;
}

// Looks at direct members only: a pack inside a union that is itself a member of this one is not
// found.
bool InappItem::isDependFromItem(const InappItem& other) const {
    auto members = unionItems();
    return std::find(members.begin(), members.end(), other.productId()) != members.end();
}

std::shared_ptr<InappItem> InappItem::member(const std::string& id) const {
    return m_catalogue.inappItemWithProductId(id);
}

// Content and state.

fs::path InappItem::contentDir() const {
    return m_road.folder().path();
}

fs::path InappItem::contentDirOld() const {
    return orvelle::DataSource::applicationDocumentsDirectory() / contentFolderName / m_productId;
}

fs::path InappItem::contentInfoFile() const {
    return contentDir() / "bank-info.plist";
}

bool InappItem::haveContentData() const {
    switch (type()) {
    case typeUnion: {
        auto members = unionItems();
        // A member the catalogue does not know counts as present here, and a union without members
        // as complete. state() is stricter: there an unknown member keeps the union from being
        // installed.
        return std::all_of(members.begin(), members.end(), [this](const std::string& id) {
            auto item = member(id);
            return !item || item->haveContentData();
        });
    }
    case typeMode:
    case typeBuildIn:
        return true;
    default:
        return m_road.folder().exists();
    }
}

// A failed member decides a union's state at once, a downloading one outranks the rest, and
// another state short of installed, unpacking included, gives ready. Members installed, ready,
// downloading, ready take the answer from installed to ready to downloading, where it stays. For
// other items content on disk comes before the stored state, so a pack fetched again stays
// installed while its old folder is in place.
int InappItem::state() const {
    if (isKind(typeUnion)) {
        int answer = stateInstalled;
        for (const std::string& id : unionItems()) {
            auto item = member(id);
            int state = item ? item->state() : stateNone;
            if (state == stateFailed)
                return stateFailed;
            if (state == stateDownloading)
                answer = stateDownloading;
            else if (state != stateInstalled && answer != stateDownloading)
                answer = stateReady;
        }
        return answer;
    }
    if (haveContentData())
        return stateInstalled;
    if (m_storedState == stateDownloading || m_storedState == stateUnpacking || m_storedState == stateFailed)
        return m_storedState;
    return stateReady;
}

const std::shared_ptr<KRItemLoader>& InappItem::itemLoader() const {
    return m_road.loader();
}

void InappItem::deleteContentData() {
    // A failed delete is not reported and the notification is posted either way; haveContentData()
    // tells the outcome.
    std::error_code error;
    fs::remove_all(contentDir(), error);
    notifyItemAvalable();
}

void InappItem::notifyChange() {
    if (!foundation::RunLoop::isMainThread()) {
        foundation::RunLoop::main().post([weak = weak_from_this()] {
            if (auto item = weak.lock())
                item->notifyChange();
        });
        return;
    }
    postChange();
}

void InappItem::postChange() const {
    auto& center = foundation::NotificationCenter::defaultCenter();
    // A union's answers depend on its members, so the unions that list this item are announced
    // too, before the item itself. Skipping this item here keeps it from being posted twice.
    for (const auto& item : m_catalogue.inappItems())
        if (item.get() != this && item->isDependFromItem(*this))
            center.post(kInappItemChangedNotification, item.get());
    center.post(kInappItemChangedNotification, this);
}

void InappItem::notifyItemAvalable() {
    if (!foundation::RunLoop::isMainThread()) {
        foundation::RunLoop::main().post([weak = weak_from_this()] {
            if (auto item = weak.lock())
                item->notifyItemAvalable();
        });
        return;
    }
    foundation::NotificationCenter::defaultCenter().post(kInappItemAvailableNotification, this);
}

// Display data.

bool InappItem::haveAsyncReqests() const {
    if (isKind(typeUnion)) {
        auto members = unionItems();
        return std::any_of(members.begin(), members.end(), [this](const std::string& id) {
            auto item = member(id);
            return item && item->haveAsyncReqests();
        });
    }
    // Only a content download counts; image and size requests in m_displayTask do not.
    return m_storedState == stateDownloading;
}

double InappItem::asyncRequestProgress() const {
    return m_storedState == stateDownloading ? m_downloadProgress : -1.0;
}

std::shared_ptr<ui::Image> InappItem::getImageForURL(std::string_view url) const {
    return orvelle::DataSource::source().cachedImageForKey(url);
}

void InappItem::asyncDowloadImageFromURL(const std::string& url) {
    // A size request in the shared slot makes this call do nothing, a request for the same url
    // goes on, and one for another url is cancelled. That happens before the check below, so
    // asking for an url already answered ends the old request and starts none.
    if (m_displayTask) {
        auto* image = dynamic_cast<DownloadTask*>(m_displayTask.get());
        if (!image || image->url() == url)
            return;
        m_displayTask->cancel();
        m_displayTask.reset();
    }
    if (url.empty() || m_answeredImageUrls.contains(url))
        return;
    auto task = DownloadTask::taskWithUrl(url);
    task->setWeakTarget<InappItem>(weak_from_this(), [task = task.get()](InappItem& item, const Value& data) {
        item.gotImageData(*task, data);
    });
    m_displayTask = task;
    TaskManager::manager().addNetworkTask(task);
}

void InappItem::gotImageData(const BaseTask& task, const Value& data) {
    auto* image = dynamic_cast<DownloadTask*>(m_displayTask.get());
    if (!image || image != &task)
        return;
    // Copied, because the task that owns it may go with the reset below. The url is marked as
    // answered whatever came, so an image that fails to load or decode is not requested again at
    // the next call.
    const std::string url = image->url();
    m_answeredImageUrls.insert(url);
    if (const foundation::Data* bytes = data.data()) {
        double scale = url.find("@2x.") != std::string::npos ? 2.0 : 1.0;
        if (auto decoded = ui::Image::fromData(*bytes, scale))
            orvelle::DataSource::source().cacheImage(*decoded, url);
    }
    // Freed before the notification, so that an observer asking for the next image or the size
    // finds the slot empty.
    m_displayTask.reset();
    notifyChange();
}

void InappItem::asyncRequestContentSize() {
    if (m_displayTask || m_sizeAnswered)
        return;
    const std::string link = archiveLink();
    if (link.empty())
        return;
    auto task = FileSizeTask::taskWithUrl(link);
    task->setWeakTarget<InappItem>(weak_from_this(), [task = task.get()](InappItem& item, const Value& size) {
        item.gotContentSize(*task, size);
    });
    // Set before notifyChange(), whose observers may call contentSize() and so come back here; the
    // filled slot stops a second request.
    m_displayTask = task;
    TaskManager::manager().addNetworkTask(task);
    notifyChange();
}

void InappItem::gotContentSize(const BaseTask& task, const Value& number) {
    if (m_displayTask.get() != &task)
        return;
    // Set for a useless answer too. Otherwise a stored size below 1 would let contentSize(),
    // called by an observer of the change, request it again and again.
    m_sizeAnswered = true;
    m_catalogue.setProductLocalInfoObject(number, Catalogue::NWPurchasesManagerProductLocalInfoContentSizeKey,
                                          m_productId);
    m_displayTask.reset();
    notifyChange();
}

std::int64_t InappItem::contentSize() {
    if (isKind(typeUnion)) {
        auto members = unionItems();
        std::int64_t sum = 0;
        // One unknown size spoils the sum: members of 10 and 20 give 30, but 10 and 0 give 0. The
        // loop still visits the remaining members, so that their missing sizes are asked for in
        // the same call.
        bool unknown = members.empty();
        for (const std::string& id : members) {
            auto item = member(id);
            std::int64_t size = item ? item->contentSize() : 0;
            if (size < 1) {
                unknown = true;
                if (item)
                    item->asyncRequestContentSize();
            }
            sum += size;
        }
        return unknown ? 0 : sum;
    }
    std::int64_t size = m_catalogue
                            .productLocalInfoObjectForKey(
                                Catalogue::NWPurchasesManagerProductLocalInfoContentSizeKey, m_productId)
                            .intValue();
    if (size < 1)
        asyncRequestContentSize();
    return size;
}

void InappItem::cancelAsyncRequestsForDisplayData() {
    if (m_displayTask)
        m_displayTask->cancel();
    // Clearing the slot matters besides cancelling: an answer still on its way then fails the
    // comparison in gotImageData or gotContentSize.
    m_displayTask.reset();
}

void InappItem::updateDownloadProgress() {
    if (!dynamic_cast<DownloadToFileTask*>(m_road.unpackTask().get()))
        return;
    notifyChange();
    foundation::RunLoop::main().postAfter(1.0, [weak = weak_from_this()] {
        if (auto item = weak.lock())
            item->updateDownloadProgress();
    });
}

// Archiving.

foundation::Dictionary InappItem::encode() const {
    // These keys are read back in registerClass(), so both have to change together. State and
    // progress are left out; a restored item finds its content by looking at the disk.
    foundation::Dictionary fields;
    fields.set("productId", m_productId);
    fields.set("infoDictionary", m_infoDictionary);
    fields.set("additionalInfoDictionary", m_additionalInfoDictionary);
    return fields;
}

void InappItem::registerClass(foundation::ArchiveClassRegistry& registry, NWPurchasesManager& catalogue) {
    // The maker holds the catalogue by reference, so the catalogue has to outlive its use by the
    // registry. An unusable id is answered with an error here, before the constructor's check
    // could meet it.
    registry.registerClass("InappItem",
                           [&catalogue](const foundation::Dictionary& fields)
                               -> foundation::Result<std::shared_ptr<foundation::Archivable>> {
                               const std::string* id = fields["productId"].string();
                               if (!id || !foundation::isPlainFileName(*id))
                                   return foundation::Error("InappItem: no usable productId");
                               const foundation::Dictionary* info = fields["infoDictionary"].dictionary();
                               const foundation::Dictionary* additional =
                                   fields["additionalInfoDictionary"].dictionary();
                               return std::shared_ptr<foundation::Archivable>(std::make_shared<InappItem>(
                                   catalogue, *id, info ? *info : foundation::Dictionary(),
                                   additional ? *additional : foundation::Dictionary()));
                           });
}

} // namespace packs
