#pragma once

namespace social {

// The two looks of the more-apps views: the tablet's, and the phone's smaller one.
enum class AdsDevice { Tablet, Phone };

// The look of this program's device: the tablet's.
AdsDevice currentAdsDevice();
// How much lower the phone look places its views on a 568-point-tall screen: 28, else 0.
double tallScreenOffset();

} // namespace social
