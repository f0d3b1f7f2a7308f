#pragma once

namespace social {

class KRAdsContainerView;

// What the banner pager tells its owner; both calls are optional.
class KRAdsContainerViewDelegate {
public:
    virtual ~KRAdsContainerViewDelegate() = default;
    // The pager came to rest on the banner at index.
    virtual void containerViewDidShowBannerAtIndex(KRAdsContainerView&, int /*index*/) {}
    // The link button of the banner at index was tapped.
    virtual void containerViewDidTouchBannerLinkAtIndex(KRAdsContainerView&, int /*index*/) {}
};

} // namespace social
