#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ui {

class ApplicationDelegate;
class ViewController;

// Classes of application delegates and screen controllers made by name: the program's
// entry names its delegate class, and screens load other screens by their class name. The
// application registers its classes once at start, before anything is made. Main thread.
class ControllerRegistry {
public:
    using DelegateFactory = std::function<std::unique_ptr<ApplicationDelegate>()>;
    using ControllerFactory = std::function<std::shared_ptr<ViewController>()>;

    // A name registered again gets the new factory.
    static void registerDelegateClass(std::string name, DelegateFactory factory);
    static void registerControllerClass(std::string name, ControllerFactory factory);

    // A new object of the class, or nullptr when no class of that name is registered.
    static std::unique_ptr<ApplicationDelegate> makeDelegate(std::string_view name);
    static std::shared_ptr<ViewController> makeController(std::string_view name);
};

} // namespace ui
