/*
 * Builds trees of views from a JSON description and wires them to the object that owns the
 * interface. Load::make() creates and configures the views recursively and only records their
 * outlets and actions; Load::connect() resolves these once every object exists. After that the
 * views are told they are awake, and texts carrying the localisation prefix are replaced. Errors
 * gather in the Load, and a single one makes the whole load fail. The class registry and the
 * localizer are shared by all loads, so they have to be set up before the first load that needs
 * them.
 */
#include "platform/ui/InterfaceLoader.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceAttributes.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextContent.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

#include <fmt/format.h>

#include <array>
#include <fstream>
#include <iterator>
#include <map>

namespace ui {
namespace {

// 4 shifted left by 20 bits is 4194304 bytes, or 4 MiB; it is passed to the file read as its
// limit.
constexpr std::size_t maximumInterfaceFileSize = 4u << 20;

// Marks a text as a key to be localised. The localizer receives the whole text, this prefix
// included.
constexpr std::string_view localizedPrefix = "_Loc_";
// Deeper trees than this are refused rather than followed.
constexpr int maximumDepth = 64;

// Being a static inside a function, the map is built on first use, so registerClass() also works
// from the initialiser of another static object.
std::map<std::string, InterfaceLoader::Factory, std::less<>>& registry() {
    static std::map<std::string, InterfaceLoader::Factory, std::less<>> classes = {
        {"View", [] { return std::make_shared<View>(); }},
        {"Control", [] { return std::make_shared<Control>(); }},
        {"Label", [] { return std::make_shared<Label>(); }},
        {"ImageView", [] { return std::make_shared<ImageView>(); }},
        {"Button", [] { return std::make_shared<Button>(); }},
        {"ScrollView", [] { return std::make_shared<ScrollView>(); }},
        {"Slider", [] { return std::make_shared<Slider>(); }},
        {"ActivityIndicatorView", [] { return std::make_shared<ActivityIndicatorView>(); }},
        {"PickerView", [] { return std::make_shared<PickerView>(); }},
        {"TableView", [] { return std::make_shared<TableView>(); }},
        {"TableViewCell", [] { return std::make_shared<TableViewCell>(); }},
        {"TextField", [] { return std::make_shared<TextField>(); }},
        {"TextView", [] { return std::make_shared<TextView>(); }},
    };
    return classes;
}

// Holds nothing until setLocalizer() is called, and loads then leave all texts as they are.
InterfaceLoader::Localizer& localizerSlot() {
    static InterfaceLoader::Localizer localizer;
    return localizer;
}

// Takes one exact event name; an unknown name gives nothing and is reported by make().
std::optional<unsigned> controlEvent(std::string_view name) {
    static const std::array<std::pair<const char*, unsigned>, 10> names = {
        {{"touchDown", TouchDown},
         {"touchDownRepeat", TouchDownRepeat},
         {"touchDragInside", TouchDragInside},
         {"touchDragOutside", TouchDragOutside},
         {"touchDragEnter", TouchDragEnter},
         {"touchDragExit", TouchDragExit},
         {"touchUpInside", TouchUpInside},
         {"touchUpOutside", TouchUpOutside},
         {"touchCancel", TouchCancel},
         {"valueChanged", ValueChanged}}};
    for (const auto& [text, event] : names)
        if (name == text)
            return event;
    return std::nullopt;
}

// One load: the objects made so far and what they connect to, checked once all exist.
struct Load {
    // Starts the error messages, so they tell which interface they come from.
    std::string source;
    // May be null; a connection to the file's owner is then an error, while a file without such
    // connections still loads.
    InterfaceOwner* owner;
    std::vector<std::string> errors;
    struct Connection {
        std::shared_ptr<View> view;
        // The root of the tree that view belongs to, which is view itself for a top-level object.
        std::shared_ptr<View> topLevel;
        bool toTopLevel;
        std::string name;
        unsigned events; // 0 for an outlet
    };
    // Recorded in the order the views are visited, a parent before its subviews, and connected in
    // that order.
    std::vector<Connection> connections;
    // Filled after the subviews of each view, so children come before their parents.
    std::vector<std::shared_ptr<View>> made;

    // Makes one object and, by recursion, everything below it. Null means the object itself could
    // not be made; errors in its attributes, connections or subviews are noted, but the view is
    // still returned. That way one pass goes through the rest of the file, and the caller must
    // look at errors rather than at the result.
    std::shared_ptr<View> make(const foundation::Dictionary& object, std::shared_ptr<View> topLevel,
                               int depth) {
        // Top-level objects have depth 0, so depth 64 is still made and depth 65 is refused.
        if (depth > maximumDepth) {
            errors.push_back(fmt::format("{}: views nested deeper than {}", source, maximumDepth));
            return nullptr;
        }
        const auto* className = object.find("class");
        if (!className || !className->string()) {
            errors.push_back(fmt::format("{}: an object without \"class\"", source));
            return nullptr;
        }
        auto found = registry().find(*className->string());
        if (found == registry().end()) {
            errors.push_back(fmt::format("{}: unknown class {}", source, *className->string()));
            return nullptr;
        }
        // A registered factory must return a view, as the result is used at once.
        auto view = found->second();
        view->setInterfaceClassName(*className->string());
        // Only a top-level object arrives without one. It becomes its own top level and is passed
        // down to all its subviews.
        if (!topLevel)
            topLevel = view;
        std::string context = fmt::format("{}: {}", source, *className->string());
        // "outlet" connects to the file's owner and "viewOutlet" to the top-level object. An
        // object may have both; each is recorded, and the view keeps the name of the second.
        for (auto key : {"outlet", "viewOutlet"}) {
            if (const auto* outlet = object.find(key)) {
                if (!outlet->string()) {
                    errors.push_back(fmt::format("{}: \"{}\" is not a name", context, key));
                    continue;
                }
                view->setOutletName(*outlet->string());
                // Later messages then also carry the outlet name, which tells apart several
                // objects of one class.
                context += fmt::format(" \"{}\"", *outlet->string());
                connections.push_back(
                    {view, topLevel, std::string_view(key) == "viewOutlet", *outlet->string(), 0});
            }
        }
        // Runs before the subviews of the file are added, so configure() cannot count on them. The
        // attributes refer to object and errors and must not be kept beyond the load.
        view->configure(InterfaceAttributes(object, context, errors));
        for (auto key : {"actions", "viewActions"}) {
            const auto* actions = object.find(key);
            if (!actions)
                continue;
            if (!actions->dictionary() || !std::dynamic_pointer_cast<Control>(view)) {
                errors.push_back(
                    fmt::format("{}: \"{}\" needs a control and {{\"event\": \"action\"}}", context, key));
                continue;
            }
            // Each event gets a connection of its own, so one control can send different actions
            // for different events. A bad entry is noted and the others are still read.
            for (const auto& [event, action] : *actions->dictionary()) {
                auto events = controlEvent(event);
                if (!events || !action.string()) {
                    errors.push_back(fmt::format("{}: \"{}\" has no control event {}", context, key, event));
                    continue;
                }
                connections.push_back(
                    {view, topLevel, std::string_view(key) == "viewActions", *action.string(), *events});
            }
        }
        if (const auto* subviews = object.find("subviews")) {
            if (!subviews->array()) {
                errors.push_back(fmt::format("{}: \"subviews\" is not a list", context));
            } else {
                for (const auto& each : *subviews->array()) {
                    if (!each.dictionary()) {
                        errors.push_back(fmt::format("{}: a subview is not an object", context));
                        continue;
                    }
                    // Subviews are added in the order of the list. One that could not be made is
                    // left out, and its siblings are still checked.
                    if (auto child = make(*each.dictionary(), topLevel, depth + 1))
                        view->addSubview(child);
                }
            }
        }
        made.push_back(view);
        return view;
    }

    // Has to run after every make() call. An outlet or action that the target does not accept is
    // noted, and the loop goes on with the next connection.
    void connect() {
        for (const auto& connection : connections) {
            // A top-level view can be a target only if its class is also an InterfaceOwner;
            // otherwise the cast gives null and the connection is refused below.
            InterfaceOwner* target =
                connection.toTopLevel ? dynamic_cast<InterfaceOwner*>(connection.topLevel.get()) : owner;
            std::string whose = connection.toTopLevel ? "its top-level object" : "the file's owner";
            if (!target) {
                errors.push_back(fmt::format("{}: {} connects to {}, which takes no connections", source,
                                             connection.name, whose));
                continue;
            }
            if (connection.events == 0) {
                if (!target->setOutlet(connection.name, connection.view))
                    errors.push_back(
                        fmt::format("{}: {} has no outlet {} of this kind", source, whose, connection.name));
                continue;
            }
            auto action = target->action(connection.name);
            if (!action) {
                errors.push_back(fmt::format("{}: {} has no action {}", source, whose, connection.name));
                continue;
            }
            // The static cast relies on make(), which records events only for a view it has found
            // to be a Control.
            std::static_pointer_cast<Control>(connection.view)
                ->addAction(connection.events, std::move(action), connection.name);
        }
    }
};

bool startsLocalized(const std::string& text) {
    return text.starts_with(localizedPrefix);
}

// Handles this view alone. Texts without the prefix are left untouched, and for a button only the
// title of the normal state is looked at.
void localizeOne(View& view, const InterfaceLoader::Localizer& localizer) {
    if (auto* text = dynamic_cast<TextContent*>(&view)) {
        std::string current = text->text();
        if (startsLocalized(current))
            text->setText(localizer(current));
    }
    if (auto* button = dynamic_cast<Button*>(&view)) {
        std::string title = button->title(StateNormal);
        if (startsLocalized(title))
            button->setTitle(localizer(title), StateNormal);
    }
}

} // namespace

// Works on what lies below view, never on view itself; without recursive it stops at the direct
// subviews.
void localizeView(View& view, bool recursive, const InterfaceLoader::Localizer& localizer) {
    if (!localizer)
        return;
    auto subviews = view.subviews();
    for (auto& subview : subviews) {
        // Every kind of view, a button included: what a button holds beside its title (a
        // badge, a caption) is localised like any other subview.
        if (recursive)
            localizeView(*subview, true, localizer);
        localizeOne(*subview, localizer);
    }
}

// Registering a name again replaces its factory, the built-in classes included.
void InterfaceLoader::registerClass(std::string name, Factory factory) {
    registry()[std::move(name)] = std::move(factory);
}

// Counts for later loads; views already made keep their texts.
void InterfaceLoader::setLocalizer(Localizer localizer) {
    localizerSlot() = std::move(localizer);
}

// Refers to the shared slot itself, so a later setLocalizer() shows through the reference.
const InterfaceLoader::Localizer& InterfaceLoader::localizer() {
    return localizerSlot();
}

bool InterfaceLoader::exists(std::string_view name) {
    return exists(name, foundation::Bundle::main());
}

// Only looks for the resource; a file that is found may still fail to load.
bool InterfaceLoader::exists(std::string_view name, const foundation::Bundle& bundle) {
    return bundle.pathForResource(name, "json", "ui").has_value();
}

// With a height of exactly 568, "menu" becomes "menu-568h" if the main bundle has that file;
// otherwise, and at every other height, the name stays "menu".
std::string InterfaceLoader::variantName(std::string_view name, double screenHeight) {
    std::string tall = std::string(name) + "-568h";
    if (screenHeight == 568 && exists(tall))
        return tall;
    return std::string(name);
}

foundation::Result<std::vector<std::shared_ptr<View>>> InterfaceLoader::load(std::string_view name,
                                                                             InterfaceOwner* owner) {
    return load(name, owner, foundation::Bundle::main());
}

foundation::Result<std::vector<std::shared_ptr<View>>>
InterfaceLoader::load(std::string_view name, InterfaceOwner* owner, const foundation::Bundle& bundle) {
    auto path = bundle.pathForResource(name, "json", "ui");
    if (!path)
        return foundation::Error(fmt::format("interface {}: not in the bundle", name));
    auto bytes = foundation::File::read(*path, maximumInterfaceFileSize);
    if (!bytes)
        return bytes.error().withContext(fmt::format("interface {}", name));
    return loadFromText(std::string(bytes->begin(), bytes->end()), owner, fmt::format("interface {}", name));
}

// The steps depend on each other: make, connect, wake, localise. An error before waking returns no
// views, and awakeFromInterface() is not called on any of them.
foundation::Result<std::vector<std::shared_ptr<View>>>
InterfaceLoader::loadFromText(std::string_view text, InterfaceOwner* owner, std::string_view sourceName) {
    auto json = foundation::Json::parse(text);
    if (!json)
        return json.error().withContext(sourceName);
    const foundation::Array* list = (*json)["objects"].array();
    if (!list)
        return foundation::Error(fmt::format("{}: no \"objects\" list", sourceName));
    Load load{std::string(sourceName), owner, {}, {}, {}};
    std::vector<std::shared_ptr<View>> objects;
    for (const auto& object : *list) {
        if (!object.dictionary())
            return foundation::Error(fmt::format("{}: a top-level object is not an object", sourceName));
        if (auto view = load.make(*object.dictionary(), nullptr, 0))
            objects.push_back(view);
    }
    // Connecting waits for a tree without errors, so an owner is not given outlets from a file
    // whose objects could not all be made.
    if (load.errors.empty())
        load.connect();
    // Only the first error is returned, though more may have been collected.
    if (!load.errors.empty())
        return foundation::Error(load.errors.front());
    // The outlets and actions are in place by now, so a view may use them here, and its subviews
    // have been woken before it.
    for (auto& view : load.made)
        view->awakeFromInterface();
    // Comes after waking, so a prefixed text set in awakeFromInterface() is replaced too.
    if (const auto& localizer = localizerSlot()) {
        for (auto& object : objects) {
            // The top-level object needs its own call because localizeView() begins with the
            // subviews.
            localizeOne(*object, localizer);
            if (!dynamic_cast<Button*>(object.get()))
                localizeView(*object, true, localizer);
        }
    }
    return objects;
}

// Searches the given list only, not the subviews, and compares the class name written in the file,
// so a subclass registered under another name does not match. The first match wins.
std::shared_ptr<View> InterfaceLoader::firstObjectOfClass(const std::vector<std::shared_ptr<View>>& objects,
                                                          std::string_view className) {
    for (const auto& object : objects)
        if (object->interfaceClassName() == className)
            return object;
    return nullptr;
}

} // namespace ui
