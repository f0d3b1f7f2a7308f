/*
 * Loads a controller's view on first use, passes appearance and rotation calls on, and shows other
 * controllers over the window or takes them away. Controllers are linked in two ways: children
 * under a parent, and a chain of presented controllers. The owning side holds shared pointers
 * while the links back are raw, so they are cleared when a link ends. Presented views are added to
 * the window itself, not to the presenter's view. Will-calls come before the presented view enters
 * or leaves the window, and did-calls once the animation is over, or at once without one.
 */
#include "platform/ui/ViewController.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {
namespace {

constexpr double presentationDuration = 0.3;
// An upper limit: a window smaller than this in either direction shrinks the sheet to fit.
constexpr Size formSheetSize{540, 620};

} // namespace

ViewController::ViewController(std::string className, std::string interfaceName)
    : m_className(std::move(className)), m_interfaceName(std::move(interfaceName)) {}

// Children, the presented controller and the view can outlive this object through other shared
// pointers, so their raw links back to it are cleared here.
ViewController::~ViewController() {
    if (m_view && m_view->m_viewController == this)
        m_view->m_viewController = nullptr;
    for (auto& child : m_children)
        child->m_parent = nullptr;
    if (m_presented)
        m_presented->m_presenting = nullptr;
}

View& ViewController::view() {
    return *viewShared();
}

// m_view is set before viewDidLoad() runs, so code there can call view() without starting another
// load. Code run by loadView() must not call view() until a view is set, or it would enter
// loadView() again.
std::shared_ptr<View> ViewController::viewShared() {
    if (!m_view) {
        loadView();
        if (!m_view)
            setView(std::make_shared<View>(Screen::main().bounds()));
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(std::shared_ptr<View> view) {
    // The old view may already belong to another controller, so its link is cleared only while it
    // still names this one.
    if (m_view && m_view->m_viewController == this)
        m_view->m_viewController = nullptr;
    m_view = std::move(view);
    if (m_view)
        m_view->m_viewController = this;
}

// A missing file is logged only when an interface name was given explicitly; the class name is
// just a guess. On failure m_view can stay null, and viewShared() then makes a plain view of the
// screen's size.
void ViewController::loadView() {
    std::string name = m_interfaceName.empty() ? m_className : m_interfaceName;
    if (!InterfaceLoader::exists(name)) {
        if (!m_interfaceName.empty())
            foundation::logf("{}: no interface file {}", m_className, name);
        return;
    }
    auto objects = InterfaceLoader::load(name, this);
    if (!objects) {
        foundation::logf("{}: {}", m_className, objects.error().message());
        return;
    }
    // The file's "view" outlet names the view; else its first top-level object is it.
    if (!m_view && !objects->empty())
        setView(objects->front());
}

bool ViewController::setOutlet(std::string_view name, const std::shared_ptr<View>& view) {
    if (name == "view") {
        setView(view);
        return true;
    }
    return m_outlets.setOutlet(name, view);
}

// Reads m_view directly, so asking for the orientation never loads the view. Without a window the
// screen's shape decides, and a square screen counts as portrait.
InterfaceOrientation ViewController::interfaceOrientation() const {
    if (m_view)
        if (auto* window = m_view->window())
            return window->interfaceOrientation();
    Rect screen = Screen::main().bounds();
    return screen.width() > screen.height() ? InterfaceOrientation::LandscapeRight
                                            : InterfaceOrientation::Portrait;
}

// The view passes events to its controller, so the controller continues with the view's superview;
// returning the view itself would make the chain loop.
Responder* ViewController::nextResponder() const {
    return m_view ? m_view->superview() : nullptr;
}

void ViewController::beginAppearance(bool appearing, bool animated) {
    if (appearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
}

void ViewController::endAppearance(bool appearing, bool animated) {
    if (appearing)
        viewDidAppear(animated);
    else
        viewDidDisappear(animated);
}

void ViewController::dispatchWillRotate(InterfaceOrientation orientation, double duration) {
    willRotateToInterfaceOrientation(orientation, duration);
    for (auto& child : m_children)
        child->dispatchWillRotate(orientation, duration);
    if (m_presented && m_presented->shouldAutorotateToInterfaceOrientation(orientation))
        m_presented->dispatchWillRotate(orientation, duration);
}

void ViewController::dispatchDidRotate(InterfaceOrientation previous) {
    didRotateFromInterfaceOrientation(previous);
    for (auto& child : m_children)
        child->dispatchDidRotate(previous);
    // The argument is the orientation being left, so the presented controller is asked about the
    // one it has now.
    if (m_presented &&
        m_presented->shouldAutorotateToInterfaceOrientation(m_presented->interfaceOrientation()))
        m_presented->dispatchDidRotate(previous);
}

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                           std::function<void()> completion) {
    // Presenting starts from the top of the chain: if A already presents B, then A presenting C
    // makes B the host.
    ViewController* host = this;
    while (host->m_presented)
        host = host->m_presented.get();
    host->m_presented = controller;
    controller->m_presenting = host;
    Window* window = host->view().window();
    if (!window) {
        foundation::logf("{}: presents {} while not in a window", host->m_className, controller->m_className);
        if (completion)
            completion();
        return;
    }
    bool sheet = controller->m_presentationStyle == PresentationStyle::FormSheet;
    Rect area = window->bounds();
    Rect target = area;
    if (sheet) {
        Size size{std::min(formSheetSize.width, area.width()), std::min(formSheetSize.height, area.height())};
        // Centres the sheet: in a 1024 by 768 window at the origin, 540 by 620 lands at (242, 74).
        target = {area.midX() - size.width / 2, area.midY() - size.height / 2, size.width, size.height};
        host->m_dimmingView = std::make_shared<View>(area);
        host->m_dimmingView->setBackgroundColor(Color::black());
        host->m_dimmingView->setAlpha(animated ? 0 : 0.4);
        host->m_dimmingView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        // Added before the sheet's view, so it lies above the host's content but under the sheet.
        window->addSubview(host->m_dimmingView);
    }
    auto view = controller->viewShared();
    // An animated presentation starts one window height below its target and slides up.
    view->setFrame(animated ? target.offsetBy(0, area.height()) : target);
    if (sheet)
        view->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin |
                                  FlexibleBottomMargin);
    else
        view->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    controller->beginAppearance(true, animated);
    // A sheet leaves the host on show, so the host gets disappearance calls only for a full-window
    // presentation.
    if (!sheet)
        host->beginAppearance(false, animated);
    window->addSubview(view);
    // The animation lives on the presented view: its completion holds the controller weakly, so
    // a presentation still under way when the program quits leaves no cycle behind.
    auto finish = [weak = std::weak_ptr<ViewController>(controller), host, sheet, animated,
                   completion = std::move(completion)](bool) {
        auto presented = weak.lock();
        if (!presented)
            return;
        presented->endAppearance(true, animated);
        if (!sheet)
            host->endAppearance(false, animated);
        if (completion)
            completion();
    };
    if (!animated) {
        finish(true);
        return;
    }
    auto dimming = host->m_dimmingView;
    View::animate(
        presentationDuration,
        [&] {
            view->setFrame(target);
            if (sheet && dimming)
                dimming->setAlpha(0.4);
        },
        finish);
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    // For example, A presents navigation controller N with child C: C forwards to its parent N, N
    // to its presenter A, and A dismisses N. With neither link the call ends without running
    // completion.
    if (!m_presented) {
        // A screen inside a presented container (a navigation controller's root) closes the
        // container.
        if (m_presenting)
            m_presenting->dismissViewController(animated, std::move(completion));
        else if (m_parent)
            m_parent->dismissViewController(animated, std::move(completion));
        return;
    }
    // What the presented controller presents goes first, at once.
    if (m_presented->m_presented)
        m_presented->dismissViewController(false);
    auto presented = m_presented;
    bool sheet = presented->m_presentationStyle == PresentationStyle::FormSheet;
    auto view = presented->viewShared();
    auto dimming = m_dimmingView;
    presented->beginAppearance(false, animated);
    if (!sheet)
        beginAppearance(true, animated);
    // The finished flag is ignored, so the appearance calls are completed even when a later
    // animation takes over.
    auto finish = [this, presented, view, dimming, sheet, animated,
                   completion = std::move(completion)](bool) {
        view->removeFromSuperview();
        if (dimming)
            dimming->removeFromSuperview();
        presented->endAppearance(false, animated);
        if (!sheet)
            endAppearance(true, animated);
        // A second dismissal of the same controller may have finished first; whatever m_presented
        // holds by then must be left alone.
        if (m_presented == presented) {
            m_presented.reset();
            m_dimmingView.reset();
        }
        presented->m_presenting = nullptr;
        // The dismissed controller may be running the action that dismissed it: it goes on
        // the next turn of the loop, not now.
        foundation::RunLoop::main().post([presented] {});
        // The links are cleared by now, so completion can present another controller from this
        // one.
        if (completion)
            completion();
    };
    if (!animated || !view->window()) {
        finish(true);
        return;
    }
    double height = view->window()->bounds().height();
    View::animate(
        presentationDuration,
        [&] {
            // frame() gives the target even while the view is still sliding in, so the end
            // position is a full window height below it.
            view->setFrame(view->frame().offsetBy(0, height));
            if (dimming)
                dimming->setAlpha(0);
        },
        finish);
}

// Links the controllers only; the child's view is not added to any view here. A child of another
// parent is moved, and adding it twice to the same parent keeps one entry.
void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
    if (child->m_parent == this)
        return;
    if (child->m_parent)
        child->removeFromParentViewController();
    child->m_parent = this;
    m_children.push_back(std::move(child));
}

// The search starts at the parent, so a navigation controller does not find itself. Presenting
// links are not followed: a presented screen finds only a navigation controller among its own
// parents.
NavigationController* ViewController::navigationController() const {
    for (ViewController* each = m_parent; each; each = each->m_parent)
        if (auto* navigation = dynamic_cast<NavigationController*>(each))
            return navigation;
    return nullptr;
}

NavigationItem& ViewController::navigationItem() {
    if (!m_navigationItem)
        m_navigationItem = std::make_unique<NavigationItem>();
    return *m_navigationItem;
}

void ViewController::removeFromParentViewController() {
    if (!m_parent)
        return;
    auto& siblings = m_parent->m_children;
    // The parent's list may hold the last other reference, so this one keeps the object alive
    // until m_parent is cleared. The controller must therefore be owned by a shared pointer.
    auto self = shared_from_this();
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    m_parent = nullptr;
}

} // namespace ui
