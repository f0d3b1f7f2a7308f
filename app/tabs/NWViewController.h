#pragma once

#include "platform/ui/ViewController.h"

#include <string>

namespace orvelle {

// The base of the tab container, the empty news screen and the shop screens: on a screen 568
// points high it loads the "-568h" variant of its interface file when the bundle has one.
// Portrait only. Main thread only.
class NWViewController : public ui::ViewController {
public:
    // interfaceName: the file to load (none: the one named after the class).
    explicit NWViewController(std::string className, std::string interfaceName = {});

    // Pops the navigation controller's top screen, animated.
    void backNavigationButtonTapped();

    // The file to load on a screen of that height: name's "-568h" variant when the bundle
    // has it and the screen is 568 points high, else name.
    static std::string interfaceNameForScreen(const std::string& name, double screenHeight);
};

} // namespace orvelle
