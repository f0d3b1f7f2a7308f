#include "app/tabs/NWViewController.h"

#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace orvelle {

namespace {

// The file to give the base class: none for a screen without a file of its own and without a
// variant, so that it builds its view in code quietly.
std::string chosenInterface(const std::string& className, const std::string& interfaceName) {
    std::string chosen = NWViewController::interfaceNameForScreen(
        interfaceName.empty() ? className : interfaceName, ui::Screen::main().bounds().height());
    return interfaceName.empty() && chosen == className ? std::string() : chosen;
}

} // namespace

NWViewController::NWViewController(std::string className, std::string interfaceName)
    : ui::ViewController(className, chosenInterface(className, interfaceName)) {}

std::string NWViewController::interfaceNameForScreen(const std::string& name, double screenHeight) {
    return ui::InterfaceLoader::variantName(name, screenHeight);
}

void NWViewController::backNavigationButtonTapped() {
    if (auto* navigation = navigationController())
        navigation->popViewController(true);
}

} // namespace orvelle
