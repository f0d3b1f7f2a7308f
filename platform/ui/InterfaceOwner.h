#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class Control;
class View;

// What an interface file's objects connect to: the file's owner (a controller) or a
// top-level object. setOutlet answers false for a name it does not have.
class InterfaceOwner {
public:
    using Action = std::function<void(Control& sender)>;
    virtual ~InterfaceOwner() = default;
    virtual bool setOutlet(std::string_view name, const std::shared_ptr<View>& view) = 0;
    // The action of that name, or an empty function.
    virtual Action action(std::string_view name) const = 0;
};

// Outlets and actions by name, for owners to declare theirs: an outlet is a slot of a view
// type; binding a view of another type fails.
class OutletTable : public InterfaceOwner {
public:
    template <typename T>
    void bindOutlet(std::string name, std::shared_ptr<T>& slot) {
        m_outlets.push_back({std::move(name), [&slot](const std::shared_ptr<View>& view) {
                                 auto typed = std::dynamic_pointer_cast<T>(view);
                                 if (view && !typed)
                                     return false;
                                 slot = std::move(typed);
                                 return true;
                             }});
    }
    void bindAction(std::string name, Action action) {
        m_actions.push_back({std::move(name), std::move(action)});
    }

    bool setOutlet(std::string_view name, const std::shared_ptr<View>& view) override {
        for (auto& outlet : m_outlets)
            if (outlet.name == name)
                return outlet.bind(view);
        return false;
    }
    Action action(std::string_view name) const override {
        for (auto& action : m_actions)
            if (action.name == name)
                return action.handler;
        return {};
    }

private:
    struct Outlet {
        std::string name;
        std::function<bool(const std::shared_ptr<View>&)> bind;
    };
    struct NamedAction {
        std::string name;
        Action handler;
    };
    std::vector<Outlet> m_outlets;
    std::vector<NamedAction> m_actions;
};

} // namespace ui
