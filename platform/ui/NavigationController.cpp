/*
 * Keeps a stack of screens and swaps the top one's view inside a content view laid out below the
 * bar. Stack changes follow one order: edit m_stack, adopt newcomers, run transition, release what
 * left. So the stack is already in its new state when the screens get their appearance calls. A
 * transition leaves its closing work in m_transition.finish, which runs when the slide ends, at
 * once without animation, or early when another transition starts. Until loadView makes m_content,
 * changes reach just the stack and the bar.
 */
#include "platform/ui/NavigationController.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace ui {
namespace {

constexpr double slideDuration = 0.35;
constexpr double barDuration = 0.3;

} // namespace

NavigationController::NavigationController(std::shared_ptr<ViewController> root, std::string className)
    : ContainerViewController(std::move(className)) {
    // Made here and not in loadView, so that navigationBar() and updateBar have a bar to work on
    // before the view loads.
    m_bar =
        std::make_shared<NavigationBar>(Rect(0, 0, Screen::main().bounds().width(), NavigationBar::height));
    // The bar is not filled yet: updateBar uses weak_from_this, which is still empty inside a
    // constructor, so its back action would do nothing. loadView fills it.
    if (root) {
        m_stack.push_back(root);
        adopt(root);
    }
}

NavigationController::~NavigationController() {
    // The handlers hold a raw this, and a screen's item can outlive this controller when somebody
    // else holds the screen.
    for (auto& controller : m_stack)
        controller->navigationItem().setChangeHandler({});
}

ViewController* NavigationController::topViewController() const {
    return m_stack.empty() ? nullptr : m_stack.back().get();
}

// Looks one level deep: a screen presented by the presented one is not followed. Null when the
// stack is empty.
ViewController* NavigationController::visibleViewController() const {
    ViewController* top = topViewController();
    if (top && top->presentedViewController())
        return top->presentedViewController();
    return top;
}

NavigationBar& NavigationController::navigationBar() {
    return *m_bar;
}

bool NavigationController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const {
    if (auto* top = topViewController())
        return top->shouldAutorotateToInterfaceOrientation(orientation);
    return ViewController::shouldAutorotateToInterfaceOrientation(orientation);
}

void NavigationController::loadView() {
    auto view = std::make_shared<View>(Screen::main().bounds());
    // A hidden bar lies just above the top edge and sliding screens pass the side edges; clipping
    // keeps both from being drawn outside.
    view->setClipsToBounds(true);
    m_content = std::make_shared<View>(view->bounds());
    m_content->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // Must come before layoutContent, which reads the bounds of m_content's superview.
    view->addSubview(m_content);
    view->addSubview(m_bar);
    setView(view);
    layoutContent();
    if (auto* top = topViewController()) {
        auto shown = top->viewShared();
        shown->setFrame(m_content->bounds());
        shown->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        m_content->addSubview(shown);
    }
    updateBar();
}

// The area below the bar, or the whole area when the bar is hidden. A view lower than the bar
// gives height 0, not a negative one.
Rect NavigationController::contentFrame() const {
    Rect area = m_content && m_content->superview() ? m_content->superview()->bounds() : Rect{};
    if (m_barHidden)
        return area;
    return {area.x(), area.y() + NavigationBar::height, area.width(),
            std::max(area.height() - NavigationBar::height, 0.0)};
}

void NavigationController::layoutContent() {
    if (!m_content)
        return;
    Rect area = m_content->superview()->bounds();
    m_bar->setFrame({0, m_barHidden ? -NavigationBar::height : 0, area.width(), NavigationBar::height});
    m_content->setFrame(contentFrame());
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    // m_barHidden changes before any layout, because contentFrame and layoutContent read it.
    if (hidden == m_barHidden)
        return;
    m_barHidden = hidden;
    // Without a view there is nothing to lay out; loadView later places the bar by m_barHidden.
    if (!m_content) {
        m_bar->setHidden(hidden);
        return;
    }
    // A bar coming in must be visible before it slides; one going out is hidden after its slide,
    // in the completion.
    if (!hidden)
        m_bar->setHidden(false);
    if (!animated || !isShowing()) {
        layoutContent();
        m_bar->setHidden(hidden);
        return;
    }
    std::weak_ptr<ViewController> weak = weak_from_this();
    View::animate(
        barDuration, [&] { layoutContent(); },
        [weak](bool) {
            // Reads m_barHidden as it is now, not the value passed in: if the bar was hidden and
            // shown again before this runs, it stays visible.
            if (auto self = std::static_pointer_cast<NavigationController>(weak.lock()))
                self->m_bar->setHidden(self->m_barHidden);
        });
}

// Makes the screen a child and listens to its item. A screen kept by setViewControllers already
// has this parent, so it just gets a fresh handler. Changes below the top are ignored, as the
// handler compares its owner with the current top.
void NavigationController::adopt(const std::shared_ptr<ViewController>& controller) {
    if (controller->parentViewController() != this)
        addChildViewController(controller);
    // The handler is cleared when the screen leaves the stack or the controller goes.
    ViewController* owner = controller.get();
    controller->navigationItem().setChangeHandler([this, owner] {
        if (topViewController() == owner)
            updateBar();
    });
}

void NavigationController::release(std::vector<std::shared_ptr<ViewController>> controllers) {
    for (auto& controller : controllers) {
        // An appearance call during the transition may have put the screen back on the stack; it
        // then keeps its parent and its handler.
        if (std::find(m_stack.begin(), m_stack.end(), controller) != m_stack.end())
            continue;
        controller->navigationItem().setChangeHandler({});
        controller->removeFromParentViewController();
    }
    // A popped screen may be running the action that popped it: it goes on the next turn.
    foundation::RunLoop::main().post([keep = std::move(controllers)] {});
}

// The back title falls back in steps: the item title of the screen below, then that controller's
// title, then "Back". With a single screen backTitle stays empty, as there is nothing to go back
// to.
void NavigationController::updateBar() {
    ViewController* top = topViewController();
    std::optional<std::string> backTitle;
    if (m_stack.size() >= 2) {
        ViewController& below = *m_stack[m_stack.size() - 2];
        std::string title =
            below.navigationItem().title().empty() ? below.title() : below.navigationItem().title();
        backTitle = title.empty() ? "Back" : title;
    }
    // The bar keeps this action, so it holds the controller weakly; a strong pointer would make
    // controller and bar keep each other alive.
    std::weak_ptr<ViewController> weak = weak_from_this();
    m_bar->show(top ? &top->navigationItem() : nullptr, top ? top->title() : std::string(), backTitle,
                [weak] {
                    if (auto self = std::static_pointer_cast<NavigationController>(weak.lock()))
                        self->popViewController(true);
                });
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
    if (!controller || std::find(m_stack.begin(), m_stack.end(), controller) != m_stack.end()) {
        foundation::logf("{}: pushes a screen that is already on its stack", className());
        return;
    }
    // Null for the first screen, which makes transition skip the animation.
    auto from = m_stack.empty() ? nullptr : m_stack.back();
    m_stack.push_back(controller);
    adopt(controller);
    transition(from, controller, Motion::Push, animated);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    if (m_stack.size() <= 1)
        return nullptr;
    auto popped = m_stack.back();
    m_stack.pop_back();
    transition(popped, m_stack.back(), Motion::Pop, animated);
    // Comes after transition, which still needs the popped screen for its appearance calls and its
    // slide.
    release({popped});
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated) {
    if (m_stack.empty())
        return {};
    return popToViewController(*m_stack.front(), animated);
}

// With a stack of A, B, C, D, popping to B answers {C, D}, lowest first. Just D and B take part in
// the transition; C goes without appearance calls from it. A controller that is the top already,
// or not on the stack, changes nothing.
std::vector<std::shared_ptr<ViewController>>
NavigationController::popToViewController(ViewController& controller, bool animated) {
    auto found =
        std::find_if(m_stack.begin(), m_stack.end(), [&](auto& each) { return each.get() == &controller; });
    if (found == m_stack.end() || found + 1 == m_stack.end())
        return {};
    std::vector<std::shared_ptr<ViewController>> popped(found + 1, m_stack.end());
    auto from = m_stack.back();
    m_stack.erase(found + 1, m_stack.end());
    transition(from, m_stack.back(), Motion::Pop, animated);
    release(popped);
    return popped;
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                              bool animated) {
    // The old stack stays alive in this local until the end, so screens dropped from it last
    // through the transition and release.
    auto old = std::move(m_stack);
    auto from = old.empty() ? nullptr : old.back();
    m_stack.clear();
    // Nulls are dropped, and of duplicates the first one stays: A, B, A becomes A, B.
    for (auto& controller : controllers)
        if (controller && std::find(m_stack.begin(), m_stack.end(), controller) == m_stack.end())
            m_stack.push_back(controller);
    for (auto& controller : m_stack)
        adopt(controller);
    auto to = m_stack.empty() ? nullptr : m_stack.back();
    // Going from A, B, C to A, B moves as a pop, since B was there before; going to A, D moves as
    // a push.
    bool wasOnStack = std::find(old.begin(), old.end(), to) != old.end();
    transition(from, to, wasOnStack ? Motion::Pop : Motion::Push, animated);
    std::vector<std::shared_ptr<ViewController>> removed;
    for (auto& controller : old)
        if (std::find(m_stack.begin(), m_stack.end(), controller) == m_stack.end())
            removed.push_back(controller);
    release(std::move(removed));
}

void NavigationController::finishTransition() {
    if (!m_transition.finish)
        return;
    // Taken out before it is called: the appearance calls in it may start another transition,
    // which comes back here and must not run the same work twice.
    auto finish = std::move(m_transition.finish);
    m_transition.finish = nullptr;
    finish();
}

void NavigationController::transition(const std::shared_ptr<ViewController>& from,
                                      const std::shared_ptr<ViewController>& to, Motion motion,
                                      bool animated) {
    // A transition under way ends at once: one screen slides at a time.
    finishTransition();
    // Stands before the early return, because the bar can change while the top stays, for example
    // when a new screen below gives another back title.
    updateBar();
    if (!m_content || from == to)
        return;
    bool showing = isShowing();
    // A slide needs two screens and a visible controller; below, an animated transition can
    // therefore use from and toView without null checks.
    animated = animated && showing && from && to;
    Rect place = m_content->bounds();
    std::shared_ptr<View> toView;
    if (to) {
        toView = to->viewShared();
        toView->setFrame(place);
        toView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    }
    if (showing) {
        if (from)
            from->beginAppearance(false, animated);
        if (to)
            to->beginAppearance(true, animated);
    }
    // The screen may have set its title as it loaded or began to appear.
    updateBar();
    if (toView) {
        // On a pop the returning view goes beneath the leaving one.
        if (motion == Motion::Pop && from && from->isViewLoaded() &&
            from->view().superview() == m_content.get())
            m_content->insertSubviewBelow(toView, from->view());
        else
            m_content->addSubview(toView);
    }
    // Numbers this transition, so that a late completion can tell whether it is still the current
    // one.
    int generation = ++m_generation;
    std::weak_ptr<ViewController> weak = weak_from_this();
    // Holds both screens strongly until the closing work is done, but the controller weakly, since
    // the controller itself owns this function. The captured showing makes the end calls match the
    // begin calls, even if visibility changes in between.
    m_transition = {generation, [weak, from, to, showing, animated] {
                        auto self = std::static_pointer_cast<NavigationController>(weak.lock());
                        if (!self)
                            return;
                        // When a push of B over A is cut short by a pop, A is the top again by the
                        // time this runs, so its view must stay in place.
                        if (from && from->isViewLoaded() && from.get() != self->topViewController() &&
                            from->view().superview() == self->m_content.get()) {
                            from->view().removeFromSuperview();
                            from->view().setFrame(self->m_content->bounds());
                        }
                        if (to && to->isViewLoaded())
                            to->view().setFrame(self->m_content->bounds());
                        if (showing) {
                            if (from)
                                from->endAppearance(false, animated);
                            if (to)
                                to->endAppearance(true, animated);
                        }
                    }};
    if (!animated) {
        finishTransition();
        return;
    }
    double width = place.width();
    View& fromView = from->view();
    // The start position is set outside the animation. At width 320 a push moves the new view from
    // 320 to 0 and the old one from 0 to -320; a pop mirrors this.
    toView->setFrame(place.offsetBy(motion == Motion::Push ? width : -width, 0));
    View::animate(
        slideDuration,
        [&] {
            toView->setFrame(place);
            fromView.setFrame(place.offsetBy(motion == Motion::Push ? -width : width, 0));
        },
        [weak, generation](bool) {
            auto self = std::static_pointer_cast<NavigationController>(weak.lock());
            // If transition 5 cut transition 4 short, the completion of 4 finds 5 here and leaves
            // the newer slide alone.
            if (self && self->m_transition.generation == generation)
                self->finishTransition();
        });
}

} // namespace ui
