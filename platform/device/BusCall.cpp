/*
 * Makes one blocking D-Bus call on a fresh connection. Once the bus is open, each step runs only
 * while result is not negative, so the first failure skips the rest and reaches the shared
 * cleanup.
 */
#include "platform/device/BusCall.h"

#include <cmath>
#include <fmt/format.h>
#include <optional>
#include <systemd/sd-bus.h>

namespace device {

foundation::Result<void> callBusMethod(Bus bus, const BusMethod& method, double timeout,
                                       std::string_view context, const BusMessageFunction& append,
                                       const BusMessageFunction& read) {
    sd_bus* connection = nullptr;
    int result = bus == Bus::System ? sd_bus_open_system(&connection) : sd_bus_open_user(&connection);
    if (result < 0)
        return foundation::Error::fromErrno(
            bus == Bus::System ? "open the system bus" : "open the session bus", -result);
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    result = sd_bus_message_new_method_call(connection, &call, method.destination, method.path,
                                            method.interface, method.member);
    if (result >= 0)
        result = append(call);
    // sd-bus counts in microseconds: 2.5 seconds becomes 2500000.
    if (result >= 0)
        result = sd_bus_call(connection, call, std::uint64_t(std::llround(timeout * 1e6)), &error, &reply);
    if (result >= 0)
        result = read(reply);
    // The error's text is copied into failure before sd_bus_error_free releases it. A named D-Bus
    // error says more than an errno, so it is preferred.
    std::optional<foundation::Error> failure;
    if (result < 0 && sd_bus_error_is_set(&error))
        failure = foundation::Error(
            fmt::format("{}: {} ({})", context, error.message ? error.message : "", error.name));
    else if (result < 0)
        failure = foundation::Error::fromErrno(context, -result);
    sd_bus_error_free(&error);
    // Either message may still be null after an early failure, which the unref calls accept.
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
    sd_bus_flush_close_unref(connection);
    if (failure)
        return *failure;
    return {};
}

} // namespace device
