#pragma once

#include "platform/ui/Color.h"

#include <functional>
#include <memory>
#include <optional>

namespace ui {
class NavigationController;
class ViewController;
} // namespace ui

namespace social {

class KRComposeScreen;

// How a post shows its compose screen from the screen that asked for the post. Main thread
// only.
struct ComposePresentation {
    // Wraps the screen for the tablet's form sheet when no popover is used.
    using FormSheet =
        std::function<std::shared_ptr<ui::NavigationController>(std::shared_ptr<KRComposeScreen>)>;

    // The popover's content size.
    static constexpr double popoverWidth = 320;
    static constexpr double popoverHeight = 420;

    // On a phone: modally (animated) in a KRNavigationController whose bar takes the tint of
    // the parent's navigation bar. On a tablet with a popover allowed: in a
    // KRNavigationController in a popover of 320 × 420 from the parent view's frame, without an arrow,
    // the parent its delegate when it is one and its keeper when it takes one (else the screen
    // keeps it until it disappears). On a tablet otherwise: modally in formSheet's wrapping.
    static void present(const std::shared_ptr<KRComposeScreen>& screen, ui::ViewController& parent,
                        bool allowPopover, const FormSheet& formSheet);
    // A KRNavigationController around screen for the tablet's form sheet, its bar tinted.
    static std::shared_ptr<ui::NavigationController> formSheet(std::shared_ptr<KRComposeScreen> screen,
                                                               std::optional<ui::Color> tint);
};

} // namespace social
