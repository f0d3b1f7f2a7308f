#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace foundation {
class OperationQueue;
}

namespace device {

// Shows notifications through the desktop's notification service (org.freedesktop.
// Notifications on the session bus), on a background queue of its own so that no caller
// waits for the bus. Where no service runs that is logged once. Safe from any thread.
class DesktopNotifications {
public:
    explicit DesktopNotifications(std::string applicationName = "Orvelle");
    // Waits for shows still in progress.
    ~DesktopNotifications();
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    void show(std::string summary, std::string body = {});
    // Blocks until every show asked for so far has been handed to the service or failed.
    void waitUntilIdle();
    // Notifications the service accepted.
    int shownCount() const { return m_shown; }

private:
    void showNow(const std::string& summary, const std::string& body);

    std::string m_applicationName;
    std::atomic<int> m_shown = 0;
    std::atomic<bool> m_failureLogged = false;
    std::unique_ptr<foundation::OperationQueue> m_queue;
};

} // namespace device
