#pragma once

#include "platform/foundation/Result.h"
#include "platform/ui/InterfaceOwner.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {
class Bundle;
}

namespace ui {

class View;

// Loads interface files: view trees kept as JSON in the bundle's "ui" folder, one file per
// screen named after its controller ("ui/AlarmClockViewController.json"). A file holds
// {"objects": [...]}, the top-level objects in order; each object is
//   {"class": "Label", "outlet": "wakeTimeLabel", "frame": [20, 40, 200, 30], ...,
//    "actions": {"touchUpInside": "onTabButton"}, "subviews": [...]}
// where "outlet" binds the object to that outlet of the file's owner, "actions" connect a
// control's events to the owner's actions, "viewOutlet" and "viewActions" do the same with
// the top-level object the object lies in (a table cell's own outlets), and every other key
// is an attribute the object's class reads (see InterfaceAttributes). Loading the same file
// again with the same owner binds its outlets anew. After loading, every text of a label,
// text view or button that begins with "_Loc_" is replaced through the localiser. Main
// thread only.
class InterfaceLoader {
public:
    using Factory = std::function<std::shared_ptr<View>()>;
    using Localizer = std::function<std::string(const std::string&)>;

    // Makes class name known to files; the platform's own views are known from the start.
    static void registerClass(std::string name, Factory factory);
    // Sets the function that maps a "_Loc_" text to its localised form (none: texts stay).
    static void setLocalizer(Localizer localizer);
    static const Localizer& localizer();

    static bool exists(std::string_view name);
    static bool exists(std::string_view name, const foundation::Bundle& bundle);
    // The file name to load for a screen: "<name>-568h" on a screen 568 points high when the
    // bundle has that file, else name.
    static std::string variantName(std::string_view name, double screenHeight);

    static foundation::Result<std::vector<std::shared_ptr<View>>> load(std::string_view name,
                                                                       InterfaceOwner* owner);
    static foundation::Result<std::vector<std::shared_ptr<View>>>
    load(std::string_view name, InterfaceOwner* owner, const foundation::Bundle& bundle);
    // The same from text; sourceName names it in errors.
    static foundation::Result<std::vector<std::shared_ptr<View>>>
    loadFromText(std::string_view text, InterfaceOwner* owner, std::string_view sourceName);

    // The first of objects made as className, or nullptr.
    static std::shared_ptr<View> firstObjectOfClass(const std::vector<std::shared_ptr<View>>& objects,
                                                    std::string_view className);
};

// Localises a view's subviews (not the view itself): each label or text view whose text,
// and each button whose normal-state title, begins with "_Loc_" gets the localiser's text
// for it; with recursive, the subviews' own subviews first, whatever their kind (a button's
// too).
void localizeView(View& view, bool recursive, const InterfaceLoader::Localizer& localizer);

} // namespace ui
