/*
 * Loads the skin list from a bundled property list and answers lookups by index. The shared
 * instance loads it on construction, and the list is replaced only after the file has been read,
 * parsed and found to be an array, so a failed load keeps the earlier one. Lookups return pointers
 * into that list, which must not be kept across a reload or setSkinsInfoArray.
 */
#include "app/alarm/skins/ClockSkinsManager.h"

#include "core/settings/DataSource.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace orvelle {
namespace {

// 1 MiB (1,048,576 bytes), the limit passed to the file read.
constexpr std::size_t maximumSkinsFileSize = 1 << 20;

// The format number a property list reader reports for these bytes: 200 binary, 100 XML.
int propertyListFormat(const foundation::Data& bytes) {
    return foundation::PropertyList::isBinary(bytes) ? 200 : 100;
}

} // namespace

ClockSkinsManager& ClockSkinsManager::instance() {
    static ClockSkinsManager manager;
    return manager;
}

ClockSkinsManager::ClockSkinsManager() {
    loadClockSkinsData();
}

void ClockSkinsManager::loadClockSkinsData() {
    loadClockSkinsData(foundation::Bundle::main());
}

void ClockSkinsManager::loadClockSkinsData(const foundation::Bundle& bundle) {
    auto path = bundle.pathForResource("ClockSkins", "plist");
    if (!path)
        return;
    auto bytes = foundation::File::read(*path, maximumSkinsFileSize);
    if (!bytes) {
        // There are no bytes to tell the format from, so 0 is logged.
        foundation::logf("Error reading skins plist: {}, format: {}", bytes.error().message(), 0);
        return;
    }
    auto read = foundation::PropertyList::read(*bytes);
    if (!read) {
        foundation::logf("Error reading skins plist: {}, format: {}", read.error().message(),
                         propertyListFormat(*bytes));
        return;
    }
    const foundation::Array* skins = read->array();
    if (!skins) {
        foundation::logf("Error reading skins plist: {}, format: {}", "not an array of skins",
                         propertyListFormat(*bytes));
        return;
    }
    // A copy, since the parsed result is local to this call.
    m_skinsInfoArray = *skins;
}

const foundation::Dictionary* ClockSkinsManager::skinAtIndex(std::int64_t index) const {
    // The size is cast to a signed type so that both bounds are checked in the index's own type.
    // An entry that is not a dictionary also gives nullptr.
    if (index < 0 || index >= std::int64_t(m_skinsInfoArray.size()))
        return nullptr;
    return m_skinsInfoArray[std::size_t(index)].dictionary();
}

const foundation::Dictionary* ClockSkinsManager::currentSkin() const {
    // With 5 skins and a stored index of 7, the lookup fails and skin 0 is used.
    if (auto* skin = skinAtIndex(DataSource::data().integerForKey("CurrentClockSkin")))
        return skin;
    return skinAtIndex(0);
}

bool ClockSkinsManager::isPhotoSkin(const foundation::Dictionary& skin) {
    const std::string& type = skin["clock_type"].stringValue();
    // A new kind of drawn face has to be added here, or the chooser will leave its slot unfilled.
    return type != "arrow" && type != "digital";
}

} // namespace orvelle
