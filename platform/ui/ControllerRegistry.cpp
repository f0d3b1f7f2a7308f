/*
 * Keeps one table per factory type from class name to factory, and makes an object by looking its
 * name up and calling what is stored there. Registration must therefore come before the first
 * request for that name.
 */
#include "platform/ui/ControllerRegistry.h"

#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/ViewController.h"

#include <map>

namespace ui {
namespace {

template <typename Factory>
std::map<std::string, Factory, std::less<>>& classes() {
    // Built on first use, so registering works even during static initialization.
    static std::map<std::string, Factory, std::less<>> registered;
    return registered;
}

template <typename Factory>
auto make(std::string_view name) -> decltype(std::declval<Factory>()()) {
    auto& registered = classes<Factory>();
    auto found = registered.find(name);
    // An empty factory counts as an unknown name, since calling an empty std::function would
    // throw.
    if (found == registered.end() || !found->second)
        return nullptr;
    return found->second();
}

} // namespace

void ControllerRegistry::registerDelegateClass(std::string name, DelegateFactory factory) {
    classes<DelegateFactory>()[std::move(name)] = std::move(factory);
}

void ControllerRegistry::registerControllerClass(std::string name, ControllerFactory factory) {
    classes<ControllerFactory>()[std::move(name)] = std::move(factory);
}

std::unique_ptr<ApplicationDelegate> ControllerRegistry::makeDelegate(std::string_view name) {
    return make<DelegateFactory>(name);
}

std::shared_ptr<ViewController> ControllerRegistry::makeController(std::string_view name) {
    return make<ControllerFactory>(name);
}

} // namespace ui
