/*
 * Passes the connection question on to the platform's reachability test.
 */
#include "app/utils/Utility.h"

#include "platform/net/Reachability.h"

namespace orvelle {

bool Utility::isInternetConnectionReachable() {
    return net::Reachability::isReachable();
}

} // namespace orvelle
