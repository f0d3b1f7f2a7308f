#pragma once

#include "platform/foundation/Error.h"
#include "platform/location/Location.h"

#include <optional>

namespace location {

class LocationManager;

// Told by a LocationManager, on its run loop, what its providers found.
class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;

    // A new fix; oldLocation is the one before it, when there was one.
    virtual void locationManagerDidUpdateToLocation(LocationManager& /*manager*/,
                                                    const Location& /*newLocation*/,
                                                    const std::optional<Location>& /*oldLocation*/) {}
    // No provider could give a fix. Updates stay on: a later fix is still reported.
    virtual void locationManagerDidFailWithError(LocationManager& /*manager*/,
                                                 const foundation::Error& /*error*/) {}
};

} // namespace location
