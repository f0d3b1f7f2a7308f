#pragma once

#include "platform/location/LocationProvider.h"

namespace location {

// Always at one place: the place configured in the settings of the build, or a test's place.
// Each start gives one fix, stamped with the clock's time.
class FixedLocationProvider : public LocationProvider {
public:
    explicit FixedLocationProvider(Location place) : m_place(place) {}

    void start(double desiredAccuracy, Handler handler) override;
    void stop() override {}
    AuthorizationStatus authorizationStatus() const override { return AuthorizationStatus::Authorized; }

private:
    Location m_place;
};

} // namespace location
