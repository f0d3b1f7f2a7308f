#pragma once

#include "platform/foundation/Value.h"

#include <string>
#include <string_view>

namespace foundation {
class Bundle;
}

namespace orvelle {

// The settings of the build: service addresses, application ids, tracking identifiers and
// tokens, read from the bundle's "Config.plist" (a dictionary of strings). The environment
// variable ORVELLE_CONFIG_<key> overrides a key (tests point services at a local server
// that way). No such value is written in the code, and none is ever logged. Safe from any
// thread.
class BuildSettings {
public:
    // The maker's content server: the catalogue and pack archives ("products_info", ...).
    static constexpr const char* contentServerUrlKey = "ContentServerURL";
    // The product id of the catalogue's union of all music packs.
    static constexpr const char* allMusicProductIdKey = "AllMusicProductId";
    // The folder of track previews on the content server; a preview's file name follows it.
    static constexpr const char* previewsUrlKey = "PreviewsURL";
    // The location-forecast service and the reverse-geocoding service.
    static constexpr const char* weatherForecastUrlKey = "WeatherForecastURL";
    static constexpr const char* reverseGeocodingUrlKey = "ReverseGeocodingURL";
    // Where the usage-analytics client posts its hits (empty: they stay on the machine), and
    // the tracking identifier it records them under.
    static constexpr const char* analyticsEndpointKey = "AnalyticsEndpoint";
    static constexpr const char* analyticsTrackingIdKey = "AnalyticsTrackingId";
    // The crash-report client's application and team tokens.
    static constexpr const char* crashReportAppTokenKey = "CrashReportAppToken";
    static constexpr const char* crashReportTeamTokenKey = "CrashReportTeamToken";
    // The install-attribution client's advertiser identifier and conversion key.
    static constexpr const char* installAttributionAdvertiserIdKey = "InstallAttributionAdvertiserId";
    static constexpr const char* installAttributionConversionKeyKey = "InstallAttributionConversionKey";
    // The advert and messaging service's base address (scheme and host, no trailing "/").
    static constexpr const char* advertServiceBaseUrlKey = "AdvertServiceBaseURL";
    // The network interface whose hardware address identifies the device to that service
    // (empty: none is sent).
    static constexpr const char* networkInterfaceKey = "NetworkInterface";
    // The maker's migration-state endpoint (scheme and host): whether this program is to be
    // replaced by a new one, and the new one's links.
    static constexpr const char* migrationStateUrlKey = "MigrationStateURL";
    // Facebook: the program's application id, the login dialog, the Graph API's root and
    // the site whose cookies a fresh login forgets.
    static constexpr const char* facebookAppIdKey = "FacebookAppID";
    static constexpr const char* facebookDialogUrlKey = "FacebookDialogURL";
    static constexpr const char* facebookGraphUrlKey = "FacebookGraphURL";
    static constexpr const char* facebookSiteUrlKey = "FacebookSiteURL";
    // The store: its web host (the program's page is "/app/id<store id>"), the program's
    // store id, and the maker's store server (the timeline script).
    static constexpr const char* storeWebUrlKey = "StoreWebURL";
    static constexpr const char* storeIdKey = "StoreId";
    static constexpr const char* storeServerUrlKey = "StoreServerURL";
    // The maker's password reminder endpoint (a form POST, https or loopback only) and the
    // access word it asks for.
    static constexpr const char* passwordReminderUrlKey = "PasswordReminderURL";
    static constexpr const char* passwordReminderAccessWordKey = "PasswordReminderAccessWord";
    // Twitter: the REST API's root and the program's OAuth consumer key and secret.
    static constexpr const char* twitterApiUrlKey = "TwitterAPIURL";
    static constexpr const char* twitterConsumerKeyKey = "TwitterConsumerKey";
    static constexpr const char* twitterConsumerSecretKey = "TwitterConsumerSecret";

    // The sharing server a night's picture is uploaded to (scheme, host and port; empty: no
    // upload), and the 20-character salt of the upload's checksum.
    static constexpr const char* sharingServerUrlKey = "SharingServerURL";
    static constexpr const char* sharingSaltKey = "SharingSalt";

    // The settings of the program's bundle, read once.
    static const BuildSettings& shared();
    // The settings in bundle's "Config.plist"; none (logged) when it is missing or unreadable.
    explicit BuildSettings(const foundation::Bundle& bundle);

    // The value of key: the environment's override when it is set (even to ""), else the
    // file's string (a number as its text), else "".
    std::string stringForKey(std::string_view key) const;

    // "ORVELLE_CONFIG_" followed by the key.
    static std::string environmentVariable(std::string_view key);

private:
    foundation::Dictionary m_values;
};

} // namespace orvelle
