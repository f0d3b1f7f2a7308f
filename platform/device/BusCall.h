#pragma once

#include "platform/foundation/Result.h"

#include <functional>
#include <string_view>

struct sd_bus_message;

namespace device {

enum class Bus { System, Session };

// One method of a D-Bus service.
struct BusMethod {
    const char* destination;
    const char* path;
    const char* interface;
    const char* member;
};

// Fills in a call's arguments or reads a reply; returns a negative errno on failure.
using BusMessageFunction = std::function<int(sd_bus_message* message)>;

// Calls `method` on a connection of its own to `bus` (libsystemd's sd-bus; the addresses in
// $DBUS_SYSTEM_BUS_ADDRESS and $DBUS_SESSION_BUS_ADDRESS are honoured) and waits at most
// `timeout` seconds for the reply. `append` adds the arguments and `read` takes what it
// needs from the reply. Errors name `context` ("ask logind for an inhibitor: ...").
foundation::Result<void> callBusMethod(Bus bus, const BusMethod& method, double timeout,
                                       std::string_view context, const BusMessageFunction& append,
                                       const BusMessageFunction& read);

} // namespace device
