/*
 * Answers the advert service's questions about device, program and user by asking the platform
 * classes at each call; nothing is cached here. The one piece of state is the language override,
 * which setLanguage writes and getLanguage reads under a shared mutex. Model questions pass from
 * the raw identifier through a name table, and isModernDevice judges the resulting name. Folder
 * names, device names and resource suffixes follow from the fixed answers of isIpad and isIphone4.
 * Lookups that can fail return an empty optional, and jsonResponse leaves both the request and the
 * judgement of its reply to AdvertRequest.
 */
#include "advert/service/KRAdvertServiceUtils.h"

#include "advert/service/AdvertRequest.h"
#include "core/config/BuildSettings.h"
#include "core/localization/KRLocalization.h"
#include "core/tools/Tools.h"
#include "platform/device/HardwareAddress.h"
#include "platform/device/MachineId.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Screen.h"

#include <fmt/format.h>

#include <cctype>
#include <mutex>
#include <utility>

namespace advert {

namespace {

// Built on the first call, which C++ performs once even when threads race for it, so the lock is
// ready however early a caller needs it.
std::mutex& languageMutex() {
    static std::mutex mutex;
    return mutex;
}

// The override of setLanguage, guarded by languageMutex().
std::optional<std::string>& languageOverride() {
    static std::optional<std::string> language;
    return language;
}

} // namespace

std::string KRAdvertServiceUtils::platform() {
    return orvelle::Tools::platform();
}

std::string KRAdvertServiceUtils::platformString() {
    return platformString(platform());
}

std::string KRAdvertServiceUtils::platformString(std::string_view identifier) {
    // Several identifiers may share a name: "iPhone3,1" and "iPhone3,3" both give "iPhone 4". The
    // desktop names "i386" and "x86_64" are listed as a tablet, in line with isIpad.
    static constexpr std::pair<std::string_view, std::string_view> models[] = {
        {"iPhone1,1", "iPhone 1G"}, {"iPhone1,2", "iPhone 3G"}, {"iPhone2,1", "iPhone 3GS"},
        {"iPhone3,1", "iPhone 4"},  {"iPhone3,3", "iPhone 4"},  {"iPhone4,1", "iPhone 4s"},
        {"iPod1,1", "iPod 1G"},     {"iPod2,1", "iPod 2G"},     {"iPod3,1", "iPod 3G"},
        {"iPod4,1", "iPod 4G"},     {"iPad1,1", "iPad"},        {"iPad2,1", "iPad 2"},
        {"iPad2,2", "iPad 2"},      {"iPad2,3", "iPad 2"},      {"i386", "iPad 2"},
        {"x86_64", "iPad 2"},
    };
    for (const auto& [model, name] : models)
        if (model == identifier)
            return std::string(name);
    // An unlisted "iPad3,1" comes back as "iPad3,1", so callers must be ready for a raw identifier
    // in place of a name.
    return std::string(identifier);
}

std::string KRAdvertServiceUtils::getAppId() {
    return foundation::Bundle::main().bundleIdentifier();
}

std::string KRAdvertServiceUtils::getAppVersion() {
    return foundation::Bundle::main().infoDictionary()["CFBundleShortVersionString"].stringValue();
}

std::string KRAdvertServiceUtils::getLanguage() {
    {
        // The lock spans the test and the copy into the return value, so setLanguage cannot change
        // the text between them. It is released before the preferred languages are asked for.
        std::lock_guard lock(languageMutex());
        // Whether an override is set counts, not what it holds: an empty text still wins over the
        // user's preferences.
        if (languageOverride())
            return *languageOverride();
    }
    auto languages = orvelle::KRLocalization::preferredLanguages();
    return languages.empty() ? std::string() : languages.front();
}

// Passing std::nullopt clears the override, and getLanguage goes back to the preferred languages.
void KRAdvertServiceUtils::setLanguage(std::optional<std::string> language) {
    std::lock_guard lock(languageMutex());
    languageOverride() = std::move(language);
}

std::string KRAdvertServiceUtils::getCountry() {
    std::string locale = foundation::Locale::current();
    std::size_t separator = locale.find('_');
    if (separator == std::string::npos)
        return {};
    std::string_view region = std::string_view(locale).substr(separator + 1);
    // Cuts off whatever follows the region: "en_US_POSIX" first leaves "US_POSIX", then "US".
    // Without a second "_" find gives npos and the region stays whole. The view points into the
    // local string, hence the copy on return.
    region = region.substr(0, region.find('_'));
    return std::string(region);
}

std::optional<std::string> KRAdvertServiceUtils::getMACAddress() {
    return getMACAddress(
        orvelle::BuildSettings::shared().stringForKey(orvelle::BuildSettings::networkInterfaceKey));
}

std::optional<std::string> KRAdvertServiceUtils::getMACAddress(std::string_view interfaceName) {
    auto lookup = device::HardwareAddress::ofInterface(interfaceName);
    if (!lookup.address) {
        // The failure is read once the address is known to be missing; each reason gets its own
        // log line, while the caller sees the same empty result for all three.
        switch (lookup.failure) {
        case device::HardwareAddress::Failure::NoSuchInterface:
            foundation::log("Error: if_nametoindex error");
            break;
        case device::HardwareAddress::Failure::ListUnreadable:
            foundation::log("Error: sysctl, take 1");
            break;
        case device::HardwareAddress::Failure::NoLinkAddress:
            foundation::log("Error: sysctl, take 2");
            break;
        }
        return std::nullopt;
    }
    const auto& bytes = *lookup.address;
    // Each byte is padded to two digits, so 0x05 becomes "05" and the text keeps its fixed length
    // with no separators.
    return fmt::format("{:02x}{:02x}{:02x}{:02x}{:02x}{:02x}", bytes[0], bytes[1], bytes[2], bytes[3],
                       bytes[4], bytes[5]);
}

std::optional<std::string> KRAdvertServiceUtils::getOpenUDID() {
    auto machine = device::MachineId::read();
    if (!machine)
        return std::nullopt;
    // The bundle identifier goes into the digest, so two programs on one machine get different
    // identifiers, while one program gets the same one as long as the machine id stays.
    return foundation::Digest::hexLower(foundation::Digest::hmacSha1(*machine, getAppId()));
}

bool KRAdvertServiceUtils::sizeHasSameDimensionsAsSize(ui::Size size, ui::Size other) {
    // The comparison is exact, with no tolerance: 768 × 1024 matches 1024 × 768 through the second
    // half, but 767.5 × 1024 does not.
    return (size.width == other.width && size.height == other.height) ||
           (size.width == other.height && size.height == other.width);
}

int KRAdvertServiceUtils::screenResolutionType() {
    ui::Size screen = ui::Screen::main().bounds().size;
    static constexpr struct {
        double width, height;
        int type;
    } types[] = {{960, 640, 2}, {1136, 640, 5}, {2048, 1536, 4}, {1024, 768, 3}, {480, 320, 1}};
    for (const auto& entry : types)
        if (sizeHasSameDimensionsAsSize(screen, ui::Size{entry.width, entry.height}))
            return entry.type;
    return 0;
}

bool KRAdvertServiceUtils::isModernDevice() {
    std::string name = platformString();
    // Works by exclusion, so a name or raw identifier not among these three counts as modern;
    // "x86_64" becomes "iPad 2" and gives true.
    return name != "iPhone 1G" && name != "iPhone 3G" && name != "iPod 1G";
}

bool KRAdvertServiceUtils::isRetina() {
    return ui::Screen::main().scale() == 2.0;
}

std::string KRAdvertServiceUtils::getBundleBaseDirName() {
    if (isIpad())
        return "iPad";
    return isIphone4() ? "iPhone4" : "iPhone";
}

std::string KRAdvertServiceUtils::getDeviceIdenty() {
    // Asks in the opposite order to getBundleBaseDirName; the two agree as long as isIphone4 and
    // isIpad are not both true.
    if (isIphone4())
        return "iPhone4";
    return isIpad() ? "iPad" : "iPhone";
}

std::optional<std::string> KRAdvertServiceUtils::getBundleFilePath(std::string_view name,
                                                                   std::string_view type,
                                                                   std::string_view directory) {
    std::string resource(name);
    // The suffix joins the name before the type is added: "close" with type "png" is looked up as
    // "close@2x" of type "png".
    if (isIphone4())
        resource += "@2x";
    auto path = foundation::Bundle::main().pathForResource(resource, type, directory);
    if (!path)
        return std::nullopt;
    return path->string();
}

std::optional<std::string> KRAdvertServiceUtils::getBundleFilePath(std::string_view name,
                                                                   std::string_view type) {
    return getBundleFilePath(name, type, {});
}

std::optional<std::string> KRAdvertServiceUtils::jsonResponse(const std::string& url) {
    auto reply = net::HttpClient::send(AdvertRequest::make(url));
    auto body = AdvertRequest::acceptedBody(reply);
    if (!body)
        return std::nullopt;
    // Dereferencing gives an lvalue although body is a local, so without the move the whole text
    // would be copied.
    return std::move(*body);
}

} // namespace advert
