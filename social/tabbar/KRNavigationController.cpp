/*
 * Links a root screen to the navigation controller as its parent and answers questions about
 * rotation by asking the top screen anew on each call, so the answer follows the stack.
 */
#include "social/tabbar/KRNavigationController.h"

#include "social/tabbar/KRTabBarController.h"

#include <array>

namespace social {

namespace {

constexpr std::array<ui::InterfaceOrientation, 4> orientations = {
    ui::InterfaceOrientation::Portrait, ui::InterfaceOrientation::PortraitUpsideDown,
    ui::InterfaceOrientation::LandscapeRight, ui::InterfaceOrientation::LandscapeLeft};

} // namespace

KRNavigationController::KRNavigationController() : KRNavigationController(nullptr) {}

KRNavigationController::KRNavigationController(std::shared_ptr<ui::ViewController> root)
    : ui::NavigationController(std::move(root), "KRNavigationController") {}

std::shared_ptr<KRNavigationController>
KRNavigationController::withRootViewController(std::shared_ptr<ui::ViewController> root) {
    // Cast before the move, which leaves root empty. A null root or one that is not a contained
    // controller gives null and gets no parent.
    auto* contained = dynamic_cast<KRContainedController*>(root.get());
    std::shared_ptr<KRNavigationController> navigation(new KRNavigationController(std::move(root)));
    if (contained)
        contained->setKrParentViewController(navigation->asParent());
    return navigation;
}

std::shared_ptr<KRParentViewController> KRNavigationController::asParent() {
    return {shared_from_this(), static_cast<KRParentViewController*>(this)};
}

unsigned KRNavigationController::supportedInterfaceOrientations() const {
    unsigned mask = 0;
    if (ui::ViewController* top = topViewController())
        for (auto orientation : orientations)
            if (top->shouldAutorotateToInterfaceOrientation(orientation))
                mask |= 1u << static_cast<unsigned>(orientation);
    return mask;
}

// Clears the current orientation's bit and looks for others. With a current bit of 2, a mask of 6
// leaves 4 and gives true; a mask of 2, or 0 without a top screen, gives false.
bool KRNavigationController::shouldAutorotate() const {
    unsigned current = 1u << static_cast<unsigned>(interfaceOrientation());
    return (supportedInterfaceOrientations() & ~current) != 0;
}

// The pointer does not keep the tab bar controller alive.
KRTabBarController* KRNavigationController::krTabBarController() const {
    return dynamic_cast<KRTabBarController*>(krParentViewController().get());
}

} // namespace social
