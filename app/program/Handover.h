#pragma once

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <filesystem>
#include <string>

namespace ui {
class Application;
class ApplicationDelegate;
class ViewMapWriter;
} // namespace ui

namespace orvelle {

// What a later start of the program hands to the one that runs for the same home, one line
// each: "open URL" (to the delegate's applicationOpenURL; a file: URL, a document another
// program hands over, also counts as an activation), "push JSON" (a JSON object of at
// most 4 KiB, to applicationDidReceiveRemoteNotification), "token HEX" (a push token, to
// applicationDidRegisterForRemoteNotifications) and "advance SECONDS" (only on a
// simulated clock: the main loop runs that long, every timer due on the way firing in time
// order, and the answer comes once the view map of the last frame is written). URLs are
// never logged: they may carry tokens. Main thread.
class Handover {
public:
    static constexpr std::size_t LargestPush = 4096; // bytes of JSON

    Handover(ui::Application& application, ui::ApplicationDelegate& delegate, bool simulatedClock);
    void setViewMapWriter(ui::ViewMapWriter* writer) { m_viewMap = writer; }

    // Acts on a line; an error is the reason it was refused.
    foundation::Result<void> handle(const std::string& line);

    // The lines, made by the later start; errors say what is wrong with the input.
    static foundation::Result<std::string> openLine(const std::string& url);
    static foundation::Result<std::string> pushLine(const std::filesystem::path& file);
    // The push message a file holds: a JSON object of at most LargestPush bytes.
    static foundation::Result<foundation::Value> pushMessage(const std::filesystem::path& file);
    // hex: an even number of hexadecimal digits.
    static std::string tokenLine(const std::string& hex);
    static std::string advanceLine(double seconds);
    // A URL is taken when it is well formed, with a scheme of letters, digits and "+-.",
    // and holds no space or control character.
    static foundation::Result<void> checkUrl(const std::string& url);

private:
    foundation::Result<void> push(const std::string& json);
    foundation::Result<void> token(const std::string& hex);
    foundation::Result<void> advance(const std::string& amount);

    ui::Application& m_application;
    ui::ApplicationDelegate& m_delegate;
    bool m_simulatedClock;
    ui::ViewMapWriter* m_viewMap = nullptr;
};

} // namespace orvelle
