#include "social/ads/AdsDevice.h"

#include "platform/ui/Screen.h"

namespace social {

AdsDevice currentAdsDevice() {
    // This program is the tablet build (as the advert service tells its server).
    return AdsDevice::Tablet;
}

double tallScreenOffset() {
    return ui::Screen::main().bounds().height() == 568 ? 28 : 0;
}

} // namespace social
