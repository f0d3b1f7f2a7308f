#pragma once

namespace orvelle {

// The handler of the messaging service's requests to the application; it works from the
// moment it is made (it observes the service's notifications). Main thread only.
class AdvertServiceRequestsManager {
public:
    virtual ~AdvertServiceRequestsManager() = default;
};

} // namespace orvelle
