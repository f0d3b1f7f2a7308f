#pragma once

namespace social {

class KRTabBarController;

// What the custom tab bar controller tells its delegate when a touch on the bar selects
// another tab; both calls are optional. The first comes before the new tab is shown, with
// the index it leaves; the second once the new tab is shown.
class KRTabBarControllerDelegate {
public:
    virtual ~KRTabBarControllerDelegate() = default;
    virtual void didSelectItemAtIndexFromItemAtIndex(KRTabBarController&, int /*index*/, int /*previous*/) {}
    virtual void didSelectItemAtIndex(KRTabBarController&, int /*index*/) {}
};

} // namespace social
