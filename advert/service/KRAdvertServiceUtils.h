#pragma once

#include "platform/ui/Geometry.h"

#include <optional>
#include <string>
#include <string_view>

namespace advert {

// What the advert service says about the device and the program: names and identifiers,
// language and country. Class operations only; safe from any thread.
class KRAdvertServiceUtils {
public:
    // The hardware model identifier: the machine's hardware name ("x86_64").
    static std::string platform();
    // The device name the service knows the model identifier by ("x86_64" → "iPad 2"); an
    // identifier it does not list is given back unchanged.
    static std::string platformString();
    static std::string platformString(std::string_view identifier);
    // This program is the tablet build.
    static bool isIpad() { return true; }
    static bool isIphone4() { return false; }
    // The bundle's "CFBundleIdentifier" and "CFBundleShortVersionString".
    static std::string getAppId();
    static std::string getAppVersion();
    // The override set by setLanguage, else the user's first preferred language.
    static std::string getLanguage();
    static void setLanguage(std::optional<std::string> language);
    // The region of the user's formatting locale ("de_DE" → "DE"); "" when it names none.
    static std::string getCountry();
    // The hardware address of the network interface named by the build setting
    // "NetworkInterface", as 12 lower-case hexadecimal digits; nothing (and a log line) when
    // it is unset or the interface has none.
    static std::optional<std::string> getMACAddress();
    static std::optional<std::string> getMACAddress(std::string_view interfaceName);
    // The per-device identifier: 40 hexadecimal digits derived from the machine's id and the
    // bundle identifier (never the machine id itself); nothing when the machine id cannot be
    // read.
    static std::optional<std::string> getOpenUDID();
    // There is no advertising identifier on this platform.
    static std::optional<std::string> getAdvertDeviceIdenty() { return std::nullopt; }

    // Sizes equal in either orientation.
    static bool sizeHasSameDimensionsAsSize(ui::Size size, ui::Size other);
    // The main screen's class by its bounds: 1 for 480 × 320, 2 for 960 × 640, 3 for
    // 1024 × 768, 4 for 2048 × 1536, 5 for 1136 × 640, else 0.
    static int screenResolutionType();
    // NO for the first models ("iPhone 1G", "iPhone 3G", "iPod 1G").
    static bool isModernDevice();
    static bool isRetina();
    // "iPad" here; "iPhone4" or "iPhone" on the phones.
    static std::string getBundleBaseDirName();
    static std::string getDeviceIdenty();
    // A resource of the bundle in that folder (its name followed by "@2x" on the high-resolution
    // phone), or nothing.
    static std::optional<std::string> getBundleFilePath(std::string_view name, std::string_view type,
                                                        std::string_view directory);
    static std::optional<std::string> getBundleFilePath(std::string_view name, std::string_view type);
    // The service's request sent and waited for: the 2xx body as text, or nothing.
    static std::optional<std::string> jsonResponse(const std::string& url);
};

} // namespace advert
