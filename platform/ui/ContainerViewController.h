#pragma once

#include "platform/ui/ViewController.h"

namespace ui {

class View;

// A screen made of other screens, its child controllers: it places their views in its own
// and passes its appearance calls (will/did appear and disappear) on to the children whose
// views are in its view. Subclasses that override those calls call these first. The
// application's tab container and the navigation controller are built on it. Main thread
// only.
class ContainerViewController : public ViewController {
public:
    using ViewController::ViewController;

    // Whether the container's view is in a window: children shown now appear at once.
    bool isShowing() const;
    // Makes child a child (if it is not yet), puts its view in area with frame, and tells it
    // that it appears when the container shows.
    void showChild(const std::shared_ptr<ViewController>& child, View& area, const Rect& frame);
    // Takes a child's view away (telling it, when the container shows) and ends the child.
    void removeChild(ViewController& child);

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

protected:
    // The children whose views are in the container's view now.
    std::vector<ViewController*> shownChildren() const;
};

} // namespace ui
