#pragma once

#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/InterfaceOwner.h"
#include "platform/ui/Responder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class NavigationController;
class NavigationItem;
class View;

// Manages one screen: its view, loaded on first use from the interface file named after
// the controller (or given) or built in code by loadView(), its appearance and rotation
// calls, the screens it presents modally and its child controllers. Subclasses declare
// their outlets and actions in their constructor (bindOutlet, bindAction). Main thread only.
class ViewController : public Responder,
                       public InterfaceOwner,
                       public std::enable_shared_from_this<ViewController> {
public:
    enum class PresentationStyle { FullScreen, FormSheet };

    // className names the screen (and its default interface file); interfaceName, when
    // given, is the file to load instead.
    explicit ViewController(std::string className, std::string interfaceName = {});
    ~ViewController() override;

    const std::string& className() const { return m_className; }
    const std::string& interfaceName() const { return m_interfaceName; }
    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }

    // The view, loaded (then viewDidLoad) on first use.
    View& view();
    std::shared_ptr<View> viewShared();
    bool isViewLoaded() const { return m_view != nullptr; }
    void setView(std::shared_ptr<View> view);

    // Makes the view: from the interface file when there is one, else an empty view. A
    // subclass that builds its view in code overrides this and calls setView().
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}

    // Rotation: asked when the window turns; only a controller that agrees is told.
    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const {
        return orientation == InterfaceOrientation::Portrait;
    }
    virtual void willRotateToInterfaceOrientation(InterfaceOrientation, double /*duration*/) {}
    virtual void didRotateFromInterfaceOrientation(InterfaceOrientation /*previous*/) {}
    InterfaceOrientation interfaceOrientation() const;

    // Modal presentation, on top of whatever this controller presents already.
    PresentationStyle modalPresentationStyle() const { return m_presentationStyle; }
    void setModalPresentationStyle(PresentationStyle style) { m_presentationStyle = style; }
    void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses the controller this one presents (or, when it presents none, itself, or the
    // presented container it lies in).
    void dismissViewController(bool animated, std::function<void()> completion = {});
    ViewController* presentedViewController() const { return m_presented.get(); }
    ViewController* presentingViewController() const { return m_presenting; }

    // Children: their views are placed by this controller; appearance calls are forwarded
    // by this controller's subclass as it places them.
    void addChildViewController(std::shared_ptr<ViewController> child);
    void removeFromParentViewController();
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return m_children; }
    ViewController* parentViewController() const { return m_parent; }
    // The navigation controller whose stack holds this screen (or a container in it), or nullptr.
    NavigationController* navigationController() const;
    // What the navigation bar shows while this screen is on top; made on first use.
    NavigationItem& navigationItem();

    // Appearance calls for containers: begin gives will(dis)appear, end did(dis)appear.
    void beginAppearance(bool appearing, bool animated);
    void endAppearance(bool appearing, bool animated);
    // Rotation calls for this controller and the ones it presents.
    void dispatchWillRotate(InterfaceOrientation orientation, double duration);
    void dispatchDidRotate(InterfaceOrientation previous);

    Responder* nextResponder() const override;

    // InterfaceOwner: "view" binds the controller's view; the rest are the declared ones.
    bool setOutlet(std::string_view name, const std::shared_ptr<View>& view) override;
    Action action(std::string_view name) const override { return m_outlets.action(name); }

protected:
    template <typename T>
    void bindOutlet(std::string name, std::shared_ptr<T>& slot) {
        m_outlets.bindOutlet(std::move(name), slot);
    }
    void bindAction(std::string name, Action action) {
        m_outlets.bindAction(std::move(name), std::move(action));
    }

private:
    std::string m_className;
    std::string m_interfaceName;
    std::string m_title;
    std::shared_ptr<View> m_view;
    OutletTable m_outlets;
    PresentationStyle m_presentationStyle = PresentationStyle::FullScreen;
    std::shared_ptr<ViewController> m_presented;
    ViewController* m_presenting = nullptr;
    std::shared_ptr<View> m_dimmingView;
    std::vector<std::shared_ptr<ViewController>> m_children;
    ViewController* m_parent = nullptr;
    std::unique_ptr<NavigationItem> m_navigationItem;
};

} // namespace ui
