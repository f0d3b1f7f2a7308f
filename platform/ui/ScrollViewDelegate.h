#pragma once

namespace ui {

class ScrollView;

// What a scroll view tells its delegate; every call is optional.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    // The finger lifted; willDecelerate says whether the content moves on by itself.
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    // An animated setContentOffset ended.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

} // namespace ui
