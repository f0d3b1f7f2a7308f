#pragma once

namespace ui {
class View;
}

namespace orvelle {

// Localises views through Localization: the labels, text views and buttons whose text (a
// button's normal-state title) begins with "_Loc_" get the text looked up for it. Main
// thread only.
class ViewLocalization {
public:
    // localizeView(view, true).
    static void localizeView(ui::View& view);
    // The view's subviews, not the view itself; with recursive, their subviews first.
    static void localizeView(ui::View& view, bool recursive);
    // Makes every interface file loaded from now on localised through Localization.
    static void localizeLoadedInterfaces();
};

} // namespace orvelle
