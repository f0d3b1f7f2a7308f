#pragma once

#include "core/settings/DataSourceDelegate.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvelle {

// The system's default settings: what the application delegate writes into the settings
// store's dictionary once, right after the store has loaded its archive. A default never
// replaces a stored value, except that a stored alarm mode that is no longer valid goes back
// to the first valid one. As a DataSourceDelegate it gives a store these defaults for a fixed
// list of valid modes (tools and tests, until the application delegate does it).
class DefaultSettings : public DataSourceDelegate {
public:
    explicit DefaultSettings(std::vector<std::int64_t> validModes = {0, 1, 2, 3});
    void initDefaultData(SettingsData& data) override;

    // What some defaults depend on, read from the device.
    struct Device {
        // The user's first language ("en", "de-DE"): units of the weather.
        std::string firstPreferredLanguage;
        // The current time in the medium time style of the user's locale: the 12/24-hour rule.
        std::string mediumTimeText;

        // This device now: the first of the user's languages (KRLocalization), the time on
        // the shared clock in the local zone.
        static Device current();
    };

    // Fills every missing default into data, in the order of the table, for this device.
    // validModes are the alarm-mode ids the screens offer, in order; never empty.
    static void initDefaultData(foundation::Dictionary& data, const std::vector<std::int64_t>& validModes);
    static void initDefaultData(foundation::Dictionary& data, const std::vector<std::int64_t>& validModes,
                                const Device& device);

    // Whether a medium-style time text stands for a 24-hour clock: fewer than 9 characters
    // ("19:05:09" against "7:05:09 PM").
    static bool uses24HourClock(std::string_view mediumTimeText);
    // Whether the weather defaults to the units of US English for this language.
    static bool prefersUsUnits(std::string_view language);

private:
    std::vector<std::int64_t> m_validModes;
};

} // namespace orvelle
