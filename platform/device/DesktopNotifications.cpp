/*
 * Each show becomes a queued task that makes one Notify call on the session bus, so the caller
 * returns without waiting for it. The tasks capture this, which is why the destructor drains the
 * queue before any member goes. Outcomes end up in two atomics: a count of accepted notifications
 * and a flag that keeps failures to a single log line.
 */
#include "platform/device/DesktopNotifications.h"

#include "platform/device/BusCall.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"

#include <systemd/sd-bus.h>

namespace device {
namespace {

constexpr double NotifyCallTimeout = 10; // seconds; the service may be started on demand

} // namespace

DesktopNotifications::DesktopNotifications(std::string applicationName)
    : m_applicationName(std::move(applicationName)),
      m_queue(std::make_unique<foundation::OperationQueue>("notifications")) {}

DesktopNotifications::~DesktopNotifications() {
    m_queue->waitUntilAllFinished();
}

void DesktopNotifications::show(std::string summary, std::string body) {
    // The queue is a member and finishes its work before this object goes.
    m_queue->add([this, summary = std::move(summary), body = std::move(body)] { showNow(summary, body); });
}

void DesktopNotifications::waitUntilIdle() {
    m_queue->waitUntilAllFinished();
}

void DesktopNotifications::showNow(const std::string& summary, const std::string& body) {
    // In the signature, "as" and "a{sv}" each take an element count first, so the two zeros are
    // empty actions and hints. The 0u replaces no earlier notification, and -1 leaves the expiry
    // to the service.
    auto shown = callBusMethod(
        Bus::Session,
        {"org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
         "Notify"},
        NotifyCallTimeout, "show a desktop notification",
        [&](sd_bus_message* call) {
            // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout
            return sd_bus_message_append(call, "susssasa{sv}i", m_applicationName.c_str(), 0u, "",
                                         summary.c_str(), body.c_str(), 0, 0, -1);
        },
        [](sd_bus_message*) { return 0; });
    if (shown)
        ++m_shown;
    else if (!m_failureLogged.exchange(true))
        foundation::logf("notifications: {}; they are kept by the program only", shown.error().message());
}

} // namespace device
