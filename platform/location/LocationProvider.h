#pragma once

#include "platform/foundation/Result.h"
#include "platform/location/Location.h"

#include <functional>

namespace location {

// One source of fixes: the desktop's location service, a configured place, or a fixed place
// in tests. LocationManager drives providers from the main thread.
class LocationProvider {
public:
    // Receives each fix, or the failure that prevented one; may be called on any thread.
    using Handler = std::function<void(foundation::Result<Location> outcome)>;

    virtual ~LocationProvider() = default;

    // Starts looking for fixes of about `desiredAccuracy` metres; outcomes go to handler until
    // stop(). Starting again restarts.
    virtual void start(double desiredAccuracy, Handler handler) = 0;
    // After it returns the handler is no longer called.
    virtual void stop() = 0;
    virtual AuthorizationStatus authorizationStatus() const = 0;
};

} // namespace location
