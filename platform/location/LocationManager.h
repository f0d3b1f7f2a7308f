#pragma once

#include "platform/location/Location.h"
#include "platform/location/LocationProvider.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace foundation {
class RunLoop;
}

namespace location {

class LocationManagerDelegate;

// Finds the device's place with a list of providers tried in order: when one fails, the next
// one is started; when the last fails, the delegate hears of it and that provider stays on.
// Made and used on one run loop (the main one), where the delegate is called, never inside
// a call to the manager.
class LocationManager {
public:
    // The desired accuracy of a fix good to about a kilometre.
    static constexpr double accuracyKilometer = 1000;

    explicit LocationManager(std::vector<std::unique_ptr<LocationProvider>> providers);
    ~LocationManager();
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    // The providers a program uses, chosen by $ORVELLE_LOCATION: "geoclue" (the desktop's
    // location service), "place" (the configured place), "none"; when unset, the location
    // service and then the configured place. Without a place "place" gives no provider.
    static std::vector<std::unique_ptr<LocationProvider>>
    systemProviders(std::optional<Location> configuredPlace);

    void setDelegate(LocationManagerDelegate* delegate) { m_delegate = delegate; }
    LocationManagerDelegate* delegate() const { return m_delegate; }
    void setDesiredAccuracy(double metres) { m_desiredAccuracy = metres; }
    double desiredAccuracy() const { return m_desiredAccuracy; }

    // Starts (or starts over) with the first provider.
    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdatingLocation() const;

    // The last fix, if any.
    const std::optional<Location>& location() const { return m_location; }
    // Authorized when a provider is; else undecided when one is; else denied when one was
    // refused (or there is no provider at all); else restricted.
    AuthorizationStatus authorizationStatus() const;

private:
    struct State;

    void startProvider(std::size_t index);
    void receive(std::size_t index, foundation::Result<Location> outcome);

    std::vector<std::unique_ptr<LocationProvider>> m_providers;
    LocationManagerDelegate* m_delegate = nullptr;
    double m_desiredAccuracy = 0;
    std::optional<Location> m_location;
    std::shared_ptr<State> m_state;
};

} // namespace location
