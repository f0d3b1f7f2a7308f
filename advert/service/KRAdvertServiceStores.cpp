// The service's records in their stores: keyed archives under the top key "root", in files
// of the data directory and in the user defaults.
#include "advert/records/AdvertArchiveClasses.h"
#include "advert/service/KRAdvertService.h"
#include "advert/service/UbiquitousKeyValueStore.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"

namespace advert {

namespace {

// Readers and writers must agree on these keys; changing one makes the records stored under it
// unreachable.
constexpr const char* rootKey = "root";
constexpr const char* deviceInfoKey = "KRASDeviceInfoKey";
constexpr const char* userInfoKey = "KRASUserInfoKey";
constexpr const char* lastBlockIdKey = "KRASLastBlockId";

// The root of an archive held as data; null when there is none or it is damaged (logged).
foundation::Value unarchive(const foundation::Value& stored, std::string_view what) {
    // A stored value that is not data is treated like a missing one, without a log line.
    const foundation::Data* bytes = stored.data();
    if (!bytes)
        return {};
    auto root = foundation::KeyedUnarchiver::unarchivedValue(*bytes, rootKey, advertArchiveClasses());
    if (!root) {
        foundation::logf("advert service: {} is damaged and starts empty: {}", what, root.error().message());
        return {};
    }
    return std::move(*root);
}

// The root of an archive file; null when the file is missing or damaged (logged).
foundation::Value readArchiveFile(const std::filesystem::path& path) {
    std::error_code error;
    // The overload with an error code does not throw; a path that cannot be examined counts as
    // missing.
    if (!std::filesystem::exists(path, error))
        return {};
    auto root = foundation::KeyedUnarchiver::readFile(path, rootKey, advertArchiveClasses());
    if (!root) {
        foundation::logf("advert service: {} is damaged and starts empty: {}", path.filename().string(),
                         root.error().message());
        return {};
    }
    return std::move(*root);
}

bool writeArchiveFile(const foundation::Value& root, const std::filesystem::path& path) {
    // Mode 0600 lets just the owning user read and write the file.
    auto written = foundation::KeyedArchiver::writeFile(root, path, rootKey, 0600);
    if (!written)
        foundation::logf("advert service: cannot save {}: {}", path.filename().string(),
                         written.error().message());
    return static_cast<bool>(written);
}

// The record under "last" of a store of one record, or nullptr.
template <typename Record>
std::shared_ptr<Record> readLast(const std::filesystem::path& path) {
    return readArchiveFile(path)["last"].objectAs<Record>();
}

// Writes a store of one record: a dictionary with the record under "last", or empty.
template <typename Record>
void saveLast(const std::shared_ptr<Record>& record, const std::filesystem::path& path) {
    foundation::Dictionary root;
    if (record)
        root.set("last", foundation::Value(std::make_shared<Record>(*record)));
    writeArchiveFile(root, path);
}

// A failure gives nullopt, on which the callers return early and leave the previously stored
// record as it was.
std::optional<foundation::Data> archived(std::shared_ptr<foundation::Archivable> record,
                                         std::string_view what) {
    auto bytes = foundation::KeyedArchiver::archivedData(foundation::Value(std::move(record)), rootKey);
    if (!bytes) {
        foundation::logf("advert service: cannot archive {}: {}", what, bytes.error().message());
        return std::nullopt;
    }
    return std::move(*bytes);
}

void synchronizeDefaults() {
    if (!foundation::UserDefaults::standard().synchronize())
        foundation::log("advert service: cannot save the user defaults");
}

} // namespace

// The base folder of the alert, popup and offer files, the fetched banners and the screens. A file
// missing from it is read as an empty store.
std::filesystem::path KRAdvertService::dataDirectory() {
    return foundation::Sandbox::cachesPath();
}

std::filesystem::path KRAdvertService::alertsDataPath() {
    return dataDirectory() / "alerts.kras";
}

std::filesystem::path KRAdvertService::popupsDataPath() {
    return dataDirectory() / "popups.kras";
}

std::filesystem::path KRAdvertService::offersDataPath() {
    return dataDirectory() / "offers.kras";
}

// The archive is decoded before the lock is taken, so the lock covers just the assignment. With no
// usable record m_deviceInfo is reset to a default one.
void KRAdvertService::readDeviceInfo() {
    auto root =
        unarchive(foundation::UserDefaults::standard().objectForKey(deviceInfoKey), "the device record");
    auto record = root.objectAs<KRASDeviceInfo>();
    std::lock_guard lock(m_mutex);
    m_deviceInfo = record ? *record : KRASDeviceInfo();
}

void KRAdvertService::saveDeviceInfo() {
    std::lock_guard lock(m_mutex);
    saveDeviceInfoLocked();
}

// The caller must hold m_mutex, as for the other methods ending in Locked. They let a change and
// its save happen under one lock, as in updatePushToken, with no other thread's change in between.
void KRAdvertService::saveDeviceInfoLocked() {
    auto bytes = archived(std::make_shared<KRASDeviceInfo>(m_deviceInfo), "the device record");
    if (!bytes)
        return;
    foundation::UserDefaults::standard().setObject(deviceInfoKey, std::move(*bytes));
    synchronizeDefaults();
}

// The shared store, when there is one, wins over the user defaults. If it holds nothing, or
// something that does not decode to a user record, the local copy is read; if that fails too, a
// default record is used.
void KRAdvertService::readUserInfo() {
    std::shared_ptr<KRASUserInfo> record;
    if (m_ubiquitousStore) {
        foundation::Value stored = m_ubiquitousStore->objectForKey(userInfoKey);
        if (!stored.isNull())
            record = unarchive(stored, "the shared user record").objectAs<KRASUserInfo>();
    }
    if (!record)
        record = unarchive(foundation::UserDefaults::standard().objectForKey(userInfoKey), "the user record")
                     .objectAs<KRASUserInfo>();
    std::lock_guard lock(m_mutex);
    m_userInfo = record ? *record : KRASUserInfo();
}

void KRAdvertService::saveUserInfo() {
    std::lock_guard lock(m_mutex);
    saveUserInfoLocked();
}

// Writes the same bytes to the shared store and to the user defaults. A failure to synchronize the
// shared store is logged and the local copy is still written, which gives readUserInfo its
// fallback.
void KRAdvertService::saveUserInfoLocked() {
    auto bytes = archived(std::make_shared<KRASUserInfo>(m_userInfo), "the user record");
    if (!bytes)
        return;
    if (m_ubiquitousStore) {
        // Copied here, because the bytes are moved into the user defaults below.
        m_ubiquitousStore->setObject(userInfoKey, *bytes);
        if (!m_ubiquitousStore->synchronize())
            foundation::log("advert service: cannot save the shared user record");
    }
    foundation::UserDefaults::standard().setObject(userInfoKey, std::move(*bytes));
    synchronizeDefaults();
}

// Replaces m_lastAlert with what the file holds, so a missing or damaged file sets it to null.
// readPopupsData does the same for the popup.
void KRAdvertService::readAlertsData() {
    auto alert = readLast<KRASAlert>(alertsDataPath());
    std::lock_guard lock(m_mutex);
    m_lastAlert = std::move(alert);
}

void KRAdvertService::saveAlertsData() {
    std::lock_guard lock(m_mutex);
    saveAlertsDataLocked();
}

void KRAdvertService::saveAlertsDataLocked() {
    saveLast(m_lastAlert, alertsDataPath());
}

void KRAdvertService::readPopupsData() {
    auto popup = readLast<KRASPopup>(popupsDataPath());
    std::lock_guard lock(m_mutex);
    m_lastPopup = std::move(popup);
}

void KRAdvertService::savePopupsData() {
    std::lock_guard lock(m_mutex);
    savePopupsDataLocked();
}

void KRAdvertService::savePopupsDataLocked() {
    saveLast(m_lastPopup, popupsDataPath());
}

// The root is a plain list here, not a dictionary with "last". Entries that are not offers are
// skipped. The new list holds new objects, so a reply still pending for an offer of the old list
// finds no match in takeOverOfferReply.
void KRAdvertService::readOffersData() {
    foundation::Value root = readArchiveFile(offersDataPath());
    std::vector<std::shared_ptr<KRASOffer>> offers;
    if (const foundation::Array* list = root.array())
        for (const foundation::Value& entry : *list)
            if (auto offer = entry.objectAs<KRASOffer>())
                offers.push_back(std::move(offer));
    std::lock_guard lock(m_mutex);
    m_activeOffers = std::move(offers);
}

void KRAdvertService::saveOffersData() {
    std::lock_guard lock(m_mutex);
    saveOffersDataLocked();
}

// Called with m_mutex held. An empty list is written too, so the last finished offer does not
// return at the next read.
void KRAdvertService::saveOffersDataLocked() {
    foundation::Array list;
    for (const auto& offer : m_activeOffers)
        list.emplace_back(std::make_shared<KRASOffer>(*offer));
    writeArchiveFile(list, offersDataPath());
}

void KRAdvertService::readLastBlockId() {
    auto blockId = foundation::UserDefaults::standard().stringForKey(lastBlockIdKey);
    std::lock_guard lock(m_mutex);
    m_lastBlockId = std::move(blockId);
}

void KRAdvertService::saveLastBlockId() {
    std::lock_guard lock(m_mutex);
    storeBlockId(m_lastBlockId);
}

// With no id the key is removed, so that the next read finds no id instead of an old one. Does not
// touch m_lastBlockId.
void KRAdvertService::storeBlockId(const std::optional<std::string>& blockId) {
    auto& defaults = foundation::UserDefaults::standard();
    if (blockId)
        defaults.setObject(lastBlockIdKey, *blockId);
    else
        defaults.removeObjectForKey(lastBlockIdKey);
    synchronizeDefaults();
}

// Writes to the data directory whatever m_screenBasePath says, since new sets go there. No list at
// all returns false and writes nothing, while an empty list is a valid set and is written. Null
// entries are left out.
bool KRAdvertService::saveScreens(const std::optional<std::vector<std::shared_ptr<KRASScreen>>>& screens) {
    if (!screens)
        return false;
    foundation::Array list;
    for (const auto& screen : *screens)
        if (screen)
            list.emplace_back(std::make_shared<KRASScreen>(*screen));
    // Taken again when swapInScreens calls this with m_mutex already held.
    std::lock_guard lock(m_mutex);
    return writeArchiveFile(list, dataDirectory() / screenDataFilename());
}

// Reads the file on each call and returns new objects, so changing them does not change the stored
// set. nullopt means no readable list; an empty vector means a list with no screens in it.
std::optional<std::vector<std::shared_ptr<KRASScreen>>> KRAdvertService::screens() const {
    // Under the lock, so that a swap of the set is never seen half-way.
    std::lock_guard lock(m_mutex);
    foundation::Value root = readArchiveFile(m_screenBasePath / screenDataFilename());
    if (!root.array())
        return std::nullopt;
    std::vector<std::shared_ptr<KRASScreen>> list;
    for (const foundation::Value& entry : *root.array())
        if (auto screen = entry.objectAs<KRASScreen>())
            list.push_back(std::move(screen));
    return list;
}

// The banner is itself the root of its file, without the "last" dictionary used for alerts and
// popups, so readLast cannot read it.
std::shared_ptr<KRASPopup> KRAdvertService::readBannerFile(const std::filesystem::path& path) {
    return readArchiveFile(path).objectAs<KRASPopup>();
}

bool KRAdvertService::saveBannerFile(const KRASPopup& banner, const std::filesystem::path& path) {
    return writeArchiveFile(foundation::Value(std::make_shared<KRASPopup>(banner)), path);
}

// Adds one run to the last alert and the last popup, for example from 3 to 4, and saves each at
// once. It must come after readAlertsData and readPopupsData: before them the records are not
// loaded, and the reads would replace any count made here.
void KRAdvertService::processAppLaunch() {
    std::lock_guard lock(m_mutex);
    if (m_lastAlert) {
        m_lastAlert->setNumberOfRuns(m_lastAlert->numberOfRuns() + 1);
        saveAlertsDataLocked();
    }
    if (m_lastPopup) {
        m_lastPopup->setNumberOfRuns(m_lastPopup->numberOfRuns() + 1);
        savePopupsDataLocked();
    }
}

// Replaces the whole record, including its needs-send mark, which is taken from the argument as it
// is.
void KRAdvertService::updateUserInfo(const KRASUserInfo& userInfo) {
    std::lock_guard lock(m_mutex);
    m_userInfo = userInfo;
    saveUserInfoLocked();
}

// Sets all five fields, so an argument left as nullopt clears the value held before. The other
// fields stay as they are.
void KRAdvertService::updateUserWithName(std::optional<std::string> username,
                                         std::optional<std::string> firstName,
                                         std::optional<std::string> lastName,
                                         std::optional<std::string> email,
                                         std::optional<std::string> facebookEmail) {
    std::lock_guard lock(m_mutex);
    m_userInfo.setUsername(std::move(username));
    m_userInfo.setFirstName(std::move(firstName));
    m_userInfo.setLastName(std::move(lastName));
    m_userInfo.setUserEmail(std::move(email));
    m_userInfo.setFbEmail(std::move(facebookEmail));
    // Marked before the save, so that the stored record carries the mark as well.
    m_userInfo.setNeedsSend(true);
    saveUserInfoLocked();
}

} // namespace advert
