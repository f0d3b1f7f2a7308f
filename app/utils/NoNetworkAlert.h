#pragma once

namespace orvelle {

// Without network: shows the no-network alert and answers true; else false. Main thread only.
bool showNoNetworkAlertIfNeed();

} // namespace orvelle
