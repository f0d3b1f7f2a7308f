/*
 * Prepares the process for a headless tool and prints its results as JSON lines.
 */
#include "tools/common/ToolStart.h"

#include "core/config/BuildSettings.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Sandbox.h"

#include <cstdlib>
#include <system_error>

namespace tool_support {

foundation::Result<void> startInHome(const ToolOptions& options) {
    // Set in the order given, each replacing what the environment held, so the last of two equal
    // keys wins. They stay set even if the home cannot be made.
    for (const auto& [key, value] : options.config)
        setenv(orvelle::BuildSettings::environmentVariable(key).c_str(), value.c_str(), 1);
    std::error_code error;
    // A folder that already exists is no error. The sandbox is pointed at the home only once it is
    // there.
    std::filesystem::create_directories(options.home, error);
    if (error)
        return foundation::Error("cannot make " + options.home.string() + ": " + error.message());
    foundation::Sandbox::setHome(options.home);
    return {};
}

void useOpener(const std::string& name, std::function<void(const std::string& url)> onRecord) {
    device::UrlOpener::setShared(device::UrlOpener::named(name, std::move(onRecord)));
}

void printLine(std::ostream& out, const foundation::Dictionary& line) {
    auto text = foundation::Json::serialize(line);
    // A line that cannot be serialized becomes "{}", so each call still prints one line.
    out << (text ? *text : std::string("{}")) << "\n" << std::flush;
}

} // namespace tool_support
