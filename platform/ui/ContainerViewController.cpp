/*
 * Keeps child controllers' appearance calls in step with their views. When the container is in a
 * window, showChild and removeChild report the change themselves; otherwise the container's own
 * appearance overrides reach the children later through shownChildren.
 */
#include "platform/ui/ContainerViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

namespace ui {

bool ContainerViewController::isShowing() const {
    // The loaded test comes first, so view() is called only once a view exists.
    return isViewLoaded() && const_cast<ContainerViewController*>(this)->view().window() != nullptr;
}

// Skips children without a loaded view and a child that shares the container's own view. The
// pointers do not own the children.
std::vector<ViewController*> ContainerViewController::shownChildren() const {
    std::vector<ViewController*> shown;
    if (!isViewLoaded())
        return shown;
    View& own = const_cast<ContainerViewController*>(this)->view();
    for (const auto& child : childViewControllers())
        if (child->isViewLoaded() && child->view().isDescendantOf(own) && &child->view() != &own)
            shown.push_back(child.get());
    return shown;
}

void ContainerViewController::showChild(const std::shared_ptr<ViewController>& child, View& area,
                                        const Rect& frame) {
    if (child->parentViewController() != this)
        addChildViewController(child);
    bool showing = isShowing();
    View& view = child->view();
    view.setFrame(frame);
    // The begin and end calls must enclose the insertion. Outside a window neither is sent, since
    // viewWillAppear will find the child.
    if (showing)
        child->beginAppearance(true, false);
    area.addSubview(view.shared_from_this());
    if (showing)
        child->endAppearance(true, false);
}

void ContainerViewController::removeChild(ViewController& child) {
    if (child.parentViewController() != this)
        return;
    auto keepAlive = child.shared_from_this();
    // Read before the view is detached, because afterwards the superview test would fail and the
    // child would miss its disappearance calls.
    bool shown = child.isViewLoaded() && child.view().superview() && isShowing();
    if (shown)
        child.beginAppearance(false, false);
    if (child.isViewLoaded())
        child.view().removeFromSuperview();
    if (shown)
        child.endAppearance(false, false);
    child.removeFromParentViewController();
    // The child may be running the action that removed it: it goes on the next turn.
    foundation::RunLoop::main().post([keepAlive] {});
}

void ContainerViewController::viewWillAppear(bool animated) {
    for (auto* child : shownChildren())
        child->beginAppearance(true, animated);
}

void ContainerViewController::viewDidAppear(bool animated) {
    for (auto* child : shownChildren())
        child->endAppearance(true, animated);
}

void ContainerViewController::viewWillDisappear(bool animated) {
    for (auto* child : shownChildren())
        child->beginAppearance(false, animated);
}

void ContainerViewController::viewDidDisappear(bool animated) {
    for (auto* child : shownChildren())
        child->endAppearance(false, animated);
}

} // namespace ui
