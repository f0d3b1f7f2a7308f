#pragma once

#include "platform/foundation/Value.h"

#include <cstdint>

namespace foundation {
class Bundle;
}

namespace orvelle {

// The catalogue of clock skins from the bundle's "ClockSkins.plist": an array of skin
// dictionaries in display order, the last one the photo skin. Read once per process, on
// first use of the instance. Main thread only.
class ClockSkinsManager {
public:
    static ClockSkinsManager& instance();

    ClockSkinsManager();

    // Reads "ClockSkins.plist" of the main bundle (of bundle): a missing file leaves the list
    // as it is; an unreadable one is logged and leaves it as it is too.
    void loadClockSkinsData();
    void loadClockSkinsData(const foundation::Bundle& bundle);

    const foundation::Array& skinsInfoArray() const { return m_skinsInfoArray; }
    void setSkinsInfoArray(foundation::Array skins) { m_skinsInfoArray = std::move(skins); }

    // The skin at index, or nullptr when there is none there.
    const foundation::Dictionary* skinAtIndex(std::int64_t index) const;
    // The skin "CurrentClockSkin" names; skin 0 when the stored index is outside the list (the
    // stored index stays); nullptr when the list is empty.
    const foundation::Dictionary* currentSkin() const;
    // "arrow" and "digital" faces; any other type is the photo skin.
    static bool isPhotoSkin(const foundation::Dictionary& skin);

private:
    foundation::Array m_skinsInfoArray;
};

} // namespace orvelle
