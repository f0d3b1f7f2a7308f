#pragma once

#include "platform/ui/ContainerViewController.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class NavigationBar;
class View;

// A stack of screens, the top one shown under a navigation bar: pushing slides a screen in
// from the right, popping slides it out again (or both at once without animation). The
// stack changes at once; the screens get their appearance calls as they come and go, and
// a popped screen lives on until the next turn of the run loop. The bar shows the top
// screen's navigation item and a back button to the screen below. Main thread only.
class NavigationController : public ContainerViewController {
public:
    explicit NavigationController(std::shared_ptr<ViewController> root = nullptr,
                                  std::string className = "NavigationController");
    ~NavigationController() override;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return m_stack; }
    ViewController* topViewController() const;
    // The top screen, or the screen it presents modally.
    ViewController* visibleViewController() const;

    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // Pops the top screen (never the root); answers it, or nullptr.
    std::shared_ptr<ViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(ViewController& controller,
                                                                     bool animated);
    // Replaces the whole stack; the new top slides in when it was not on the stack.
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);

    NavigationBar& navigationBar();
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated);

    // Turns as the top screen agrees to.
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const override;
    void loadView() override;

private:
    enum class Motion { Push, Pop };
    struct Transition {
        int generation = 0;
        std::function<void()> finish;
    };

    // Shows to in place of from (either may be null), in an animation or at once.
    void transition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                    Motion motion, bool animated);
    void finishTransition();
    void adopt(const std::shared_ptr<ViewController>& controller);
    void release(std::vector<std::shared_ptr<ViewController>> controllers);
    void updateBar();
    void layoutContent();
    Rect contentFrame() const;

    std::vector<std::shared_ptr<ViewController>> m_stack;
    std::shared_ptr<NavigationBar> m_bar;
    std::shared_ptr<View> m_content;
    bool m_barHidden = false;
    Transition m_transition;
    int m_generation = 0;
};

} // namespace ui
