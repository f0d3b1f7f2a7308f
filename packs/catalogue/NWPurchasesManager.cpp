/*
 * Adds pack details and per-product local values to the base catalogue. A refresh starts the
 * base's products download and a second one for the pack details; the two run independently and
 * may end in either order. Pack details are read on first lookup and again after each refresh,
 * which also drops the bonus items built from them. Local values live in a map that is loaded on
 * first use and written out whole after each change.
 */
#include "packs/catalogue/NWPurchasesManager.h"

#include "core/config/BuildSettings.h"
#include "core/sound/SoundItem.h"
#include "packs/catalogue/CatalogueReply.h"
#include "packs/catalogue/PackSoundCatalog.h"
#include "packs/items/BonusItem.h"
#include "packs/items/InappItem.h"
#include "platform/foundation/FileName.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"

#include <fmt/format.h>
#include <sys/utsname.h>

namespace packs {

namespace fs = std::filesystem;
using foundation::Value;

namespace {

// The entry with its unsafe track names left out (logged).
Value withSafeTracks(const Value& entry, const std::string& id) {
    // The entry must be a dictionary, as it is dereferenced below; entriesById tests that before
    // calling. An entry without a track array comes back unchanged, and one whose tracks are all
    // refused keeps an empty array.
    const foundation::Array* tracks =
        entry[NWPurchasesManager::NWPurchasesManagerProductInfoTracksKey].array();
    if (!tracks)
        return entry;
    foundation::Array kept;
    for (const Value& track : *tracks) {
        const std::string& name = track[NWPurchasesManager::NWPurchasesManagerTrackNameKey].stringValue();
        if (!orvelle::isSafeTrackFileName(name)) {
            foundation::logf("catalogue: skipped the track \"{}\" of {}, whose name is not a plain name",
                             name, id);
            continue;
        }
        kept.push_back(track);
    }
    foundation::Dictionary copy = *entry.dictionary();
    copy.set(NWPurchasesManager::NWPurchasesManagerProductInfoTracksKey, std::move(kept));
    return copy;
}

// The entries of array that have a plain-name "id", keyed by it (a later one replaces an
// earlier one).
foundation::Dictionary entriesById(const Value& array) {
    // Anything but an array, a missing key included, gives an empty map.
    foundation::Dictionary map;
    if (!array.array())
        return map;
    for (const Value& entry : *array.array()) {
        const std::string* id = entry["id"].string();
        if (!id || !entry.dictionary())
            continue;
        if (!foundation::isPlainFileName(*id)) {
            foundation::logf("catalogue: skipped the entry \"{}\", whose id is not a plain name", *id);
            continue;
        }
        map.set(*id, withSafeTracks(entry, *id));
    }
    return map;
}

} // namespace

NWPurchasesManager& NWPurchasesManager::manager() {
    // Built once, on the first call, and destroyed at program exit. Building it already reads the
    // stored products, through the base constructor.
    static NWPurchasesManager instance(CatalogueSources::standard());
    return instance;
}

// Only the product entries are read here; the pack details and local values wait for their first
// use.
NWPurchasesManager::NWPurchasesManager(CatalogueSources sources) : KRPurchasesManager(std::move(sources)) {}

// Defined here because the header merely forward-declares SoundPackCatalog, and the unique_ptr
// member needs the complete type to delete it.
NWPurchasesManager::~NWPurchasesManager() = default;

void NWPurchasesManager::updateProductsInfo() {
    KRPurchasesManager::updateProductsInfo();
    // The base method returns nothing when it stops for want of a server, so the test is repeated
    // before a second request is built.
    if (sources().serverUrl.empty())
        return;
    std::string url = fmt::format("{}/inappstore/norvane/norvane.php?action=packets_info&app_id={}&device={}",
                                  sources().serverUrl, sources().bundleIdentifier, platform());
    fs::path file = foundation::Sandbox::cachesPath() / packetsInfoFileName;
    double timeout = sources().timeout;
    // Goes through the same counter as the products refresh, so runningRefreshes() can show 2 and
    // the base destructor waits for both.
    runInBackground(
        "packets-info", [url, file, timeout] { CatalogueReply::fetchAndStore(url, timeout, file); },
        [this] { packetsInfoDidLoad(); });
}

void NWPurchasesManager::packetsInfoDidLoad() {
    readPacketsInfo();
}

void NWPurchasesManager::readPacketsInfo() {
    // Set even if the read then fails, so lookups don't go back to the disk each time; after a
    // failure the next try is an explicit call or the end of a refresh.
    m_packetsInfoRead = true;
    auto path = storedFile(packetsInfoFileName);
    // Three outcomes: empty when no file was found, an error when it couldn't be read, else the
    // value. So *read is the result and **read the value inside it, which must outlive locale.
    std::optional<foundation::Result<Value>> read;
    if (path)
        read = foundation::PropertyList::readFile(*path);
    if (read && !*read)
        foundation::logf("catalogue: {}", read->error().message());
    const foundation::Dictionary* locale = read && *read ? localeOf(**read) : nullptr;
    // Without a usable locale only the packets are dropped; the product and bonus entries of the
    // last good read stay, and so do the bonus items.
    if (!locale) {
        m_packets.reset();
        return;
    }
    m_productAdditionalInfoByIdMap = entriesById((*locale)[NWPurchasesManagerProductsKey]);
    m_bonusAdditionalInfoByIdMap = entriesById((*locale)[NWPurchasesManagerBonusItemsKey]);
    m_bonusItems.reset(); // made again from the new entries on next use
    const Value& packets = (*locale)[NWPurchasesManagerPacketsKey];
    // Tells "no packets list" (none) apart from a list that is present but empty.
    m_packets = packets.array() ? std::optional(*packets.array()) : std::nullopt;
}

// The pointer leads into the map and holds until the next readPacketsInfo, so it shouldn't be kept
// across a refresh.
const foundation::Dictionary*
NWPurchasesManager::productAdditionalInfoWithIdentifier(std::string_view productId) {
    if (!m_packetsInfoRead)
        readPacketsInfo();
    const Value* entry = m_productAdditionalInfoByIdMap.find(productId);
    return entry ? entry->dictionary() : nullptr;
}

const foundation::Dictionary*
NWPurchasesManager::bonusAdditionalInfoWithIdentifier(std::string_view bonusId) {
    if (!m_packetsInfoRead)
        readPacketsInfo();
    const Value* entry = m_bonusAdditionalInfoByIdMap.find(bonusId);
    return entry ? entry->dictionary() : nullptr;
}

std::vector<std::string> NWPurchasesManager::productIdentifiers() const {
    // Disabled products are included; inappItems() filters them out.
    return productInfoByIndentifierMap().keys();
}

std::vector<std::string> NWPurchasesManager::bonusIdentifiers() const {
    std::vector<std::string> ids;
    for (const char* suffix : {".relaxpack_1", ".relaxpack_2", ".bonuspack_1", ".bonuspack_2", ".bonuspack_3",
                               ".bonuspack_4", ".bonuspack_5"})
        ids.push_back(sources().bundleIdentifier + suffix);
    return ids;
}

std::string NWPurchasesManager::NWPurchasesManagerProductAllMusic() {
    return orvelle::BuildSettings::shared().stringForKey(orvelle::BuildSettings::allMusicProductIdKey);
}

std::optional<std::string> NWPurchasesManager::privateLocalInfoKeyWithKey(std::string_view key,
                                                                          std::string_view productId) {
    if (key.empty() || productId.empty())
        return std::nullopt;
    // The product comes first: key "content-size" for product "p1" gives "p1_content-size".
    return fmt::format("{}_{}", productId, key);
}

void NWPurchasesManager::setProductLocalInfoObject(const Value& value, std::string_view key,
                                                   std::string_view productId) {
    auto combined = privateLocalInfoKeyWithKey(key, productId);
    if (!combined || value.isNull())
        return;
    // The stored values must be loaded before the change. Otherwise the save below would replace
    // the file with this one value, and a later first read would clear the map.
    if (!m_productLocalInfoRead)
        readProductsLocalInfo();
    m_productLocalInfoByIdMap.set(*combined, value);
    saveProductsLocalInfo();
}

Value NWPurchasesManager::productLocalInfoObjectForKey(std::string_view key, std::string_view productId) {
    auto combined = privateLocalInfoKeyWithKey(key, productId);
    if (!combined)
        return {};
    const Value* value = productLocalInfo().find(*combined);
    return value ? *value : Value();
}

const foundation::Dictionary& NWPurchasesManager::productLocalInfo() {
    if (!m_productLocalInfoRead)
        readProductsLocalInfo();
    return m_productLocalInfoByIdMap;
}

void NWPurchasesManager::readProductsLocalInfo() {
    // Set first, so a missing or unreadable file is tried once and the store then simply starts
    // empty. A missing file is normal and isn't logged.
    m_productLocalInfoRead = true;
    m_productLocalInfoByIdMap.clear();
    fs::path path = foundation::Sandbox::cachesPath() / productsLocalInfoFileName;
    std::error_code ignored;
    if (!fs::exists(path, ignored))
        return;
    auto read = foundation::PropertyList::readFile(path);
    if (read && read->dictionary())
        m_productLocalInfoByIdMap = *read->dictionary();
    else
        foundation::logf("catalogue: {}: unreadable, local values start empty", path.string());
}

// Writes the whole map, so the store has to be read before: until then the map is empty and would
// replace the file. A failed write is only logged; the values stay in memory and go out with the
// next save.
void NWPurchasesManager::saveProductsLocalInfo() {
    fs::path path = foundation::Sandbox::cachesPath() / productsLocalInfoFileName;
    auto written = foundation::PropertyList::writeFile(Value(m_productLocalInfoByIdMap), path,
                                                       foundation::PropertyList::Format::Xml);
    if (!written)
        foundation::logf("catalogue: {}", written.error().message());
}

std::string NWPurchasesManager::platform() {
    utsname name{};
    // On failure the text is empty and the pack-details request carries an empty device.
    if (uname(&name) != 0)
        return "";
    return name.machine;
}

void NWPurchasesManager::setInappsOpenCount(int count) {
    foundation::UserDefaults::standard().setInteger(inappsOpenCountKey, count);
}

int NWPurchasesManager::inappsOpenCount() {
    const Value value = foundation::UserDefaults::standard().objectForKey(inappsOpenCountKey);
    // Gives 0 when the count was never stored or isn't a number.
    return value.isNumber() ? static_cast<int>(value.intValue()) : 0;
}

} // namespace packs
