/*
 * Holds the one process-wide badge, created on first use.
 */
#include "platform/device/IconBadge.h"

namespace device {

IconBadge& IconBadge::shared() {
    static IconBadge badge;
    return badge;
}

} // namespace device
