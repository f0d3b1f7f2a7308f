/*
 * Makes the one-line requests that a later start sends, and carries them out in the program that
 * receives them. openLine and pushLine check their input before they make a line, while tokenLine
 * and advanceLine just format what they are given. handle picks the request by its prefix and
 * gives the rest to push, token or advance, which check it in full before they act. Results carry
 * either success or the reason for a refusal, which the callers pass on.
 */
#include "app/program/Handover.h"

#include "platform/foundation/File.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UrlSyntax.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/ViewMapWriter.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <fmt/format.h>
#include <vector>

namespace orvelle {
namespace {

// Each prefix ends in its space, so a longer word such as "opening" does not match and the
// remainder starts at the argument itself.
constexpr std::string_view OpenPrefix = "open ";
constexpr std::string_view PushPrefix = "push ";
constexpr std::string_view AdvancePrefix = "advance ";
constexpr std::string_view TokenPrefix = "token ";
constexpr std::size_t LargestToken = 256; // bytes
// 366 days of 86400 seconds, or 31622400. ProgramOptions.cpp has the same bound for --advance;
// change both together, or one side takes amounts that the other refuses.
constexpr double LongestAdvance = 366 * 24 * 3600.0;

foundation::Result<foundation::Value> pushPayload(std::string_view json) {
    // The size is tested before parsing, so an oversized text never reaches the parser.
    if (json.size() > Handover::LargestPush)
        return foundation::Error(
            fmt::format("the push message is larger than {} bytes", Handover::LargestPush));
    auto value = foundation::Json::parse(json);
    if (!value)
        return value.error().withContext("the push message is not JSON");
    if (!value->dictionary())
        return foundation::Error("the push message is not a JSON object");
    return value;
}

} // namespace

Handover::Handover(ui::Application& application, ui::ApplicationDelegate& delegate, bool simulatedClock)
    : m_application(application), m_delegate(delegate), m_simulatedClock(simulatedClock) {}

foundation::Result<void> Handover::checkUrl(const std::string& url) {
    if (!foundation::urlScheme(url))
        return foundation::Error(
            "not a URL (a scheme of letters, digits and \"+-.\", a colon, and no spaces or "
            "control characters)");
    return {};
}

foundation::Result<std::string> Handover::openLine(const std::string& url) {
    if (auto checked = checkUrl(url); !checked)
        return checked.error();
    return std::string(OpenPrefix) + url;
}

foundation::Result<foundation::Value> Handover::pushMessage(const std::filesystem::path& file) {
    auto bytes = foundation::File::read(file, LargestPush);
    if (!bytes)
        return bytes.error().withContext("--push " + file.string());
    auto payload = pushPayload(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!payload)
        return payload.error().withContext(file.string());
    return payload;
}

foundation::Result<std::string> Handover::pushLine(const std::filesystem::path& file) {
    auto payload = pushMessage(file);
    if (!payload)
        return payload.error();
    // The line carries the parsed value written out anew, not the file's own bytes. The receiver
    // applies LargestPush to this text, so the limit is tested once on the file and once on the
    // serialized form.
    auto text = foundation::Json::serialize(*payload);
    if (!text)
        return text.error();
    return std::string(PushPrefix) + *text;
}

std::string Handover::tokenLine(const std::string& hex) {
    return std::string(TokenPrefix) + hex;
}

std::string Handover::advanceLine(double seconds) {
    // fmt writes the shortest decimal that reads back as the same double, so the receiver gets the
    // exact amount: 1.5 becomes "advance 1.5".
    return fmt::format("{}{}", AdvancePrefix, seconds);
}

foundation::Result<void> Handover::handle(const std::string& line) {
    if (line.starts_with(OpenPrefix)) {
        std::string url = line.substr(OpenPrefix.size());
        // Checked again on this side, because a line can come from a sender that did not use
        // openLine.
        if (auto checked = checkUrl(url); !checked)
            return checked.error();
        m_delegate.applicationOpenURL(m_application, url, {}, foundation::Value());
        // A document handed over by another program brings this one to the front, as the
        // desktop would.
        if (url.starts_with("file:"))
            m_application.activateFromOtherProgram();
        return {};
    }
    if (line.starts_with(PushPrefix))
        return push(line.substr(PushPrefix.size()));
    if (line.starts_with(TokenPrefix))
        return token(line.substr(TokenPrefix.size()));
    if (line.starts_with(AdvancePrefix))
        return advance(line.substr(AdvancePrefix.size()));
    return foundation::Error("unknown request (open, push, token or advance)");
}

foundation::Result<void> Handover::push(const std::string& json) {
    auto payload = pushPayload(json);
    if (!payload)
        return payload.error();
    m_delegate.applicationDidReceiveRemoteNotification(m_application, *payload);
    return {};
}

foundation::Result<void> Handover::token(const std::string& hex) {
    // Two digits make a byte, so 256 bytes are 512 digits, the same limit that --push-token has.
    if (hex.empty() || hex.size() % 2 != 0 || hex.size() > 2 * LargestToken)
        return foundation::Error("a push token is an even number of hexadecimal digits");
    std::vector<std::uint8_t> bytes;
    for (std::size_t index = 0; index < hex.size(); index += 2) {
        unsigned value = 0;
        auto [end, error] = std::from_chars(hex.data() + index, hex.data() + index + 2, value, 16);
        // The end test catches pairs such as "4g", where from_chars reads the 4 without an error
        // and stops. "0aff" gives the bytes 10 and 255.
        if (error != std::errc() || end != hex.data() + index + 2)
            return foundation::Error("a push token is an even number of hexadecimal digits");
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    m_delegate.applicationDidRegisterForRemoteNotifications(m_application, bytes);
    return {};
}

foundation::Result<void> Handover::advance(const std::string& amount) {
    if (!m_simulatedClock)
        return foundation::Error("--advance needs a program started with --clock simulated:...");
    double seconds = 0;
    auto [end, error] = std::from_chars(amount.data(), amount.data() + amount.size(), seconds);
    // The end test refuses trailing text such as "5s". from_chars also reads "inf" and "nan", and
    // nan would pass both range comparisons, hence isfinite.
    if (error != std::errc() || end != amount.data() + amount.size() || !std::isfinite(seconds) ||
        seconds < 0 || seconds > LongestAdvance)
        return foundation::Error("--advance takes seconds from 0 to a year");
    // The order matters: the timers run first, the frame then shows their effect, and the map is
    // written last. If that write fails the request counts as refused, although the clock has
    // already moved.
    foundation::RunLoop::main().runFor(seconds);
    m_application.presentFrame();
    if (m_viewMap)
        if (auto written = m_viewMap->write(); !written)
            return written.error().withContext("view map");
    return {};
}

} // namespace orvelle
