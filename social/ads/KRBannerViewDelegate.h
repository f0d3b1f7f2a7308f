#pragma once

namespace social {

class KRBannerView;

// Told when a banner's link button is tapped.
class KRBannerViewDelegate {
public:
    virtual ~KRBannerViewDelegate() = default;
    virtual void linkButtonTouchedInBannerView(KRBannerView& banner) = 0;
};

} // namespace social
