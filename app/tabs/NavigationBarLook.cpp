/*
 * Installs one drawer for the navigation bars that picks its picture at each draw from the
 * orientation of the bar's window; a bar in no window gets "tabbar_v.png", and without a picture
 * nothing is drawn.
 */
#include "app/tabs/NavigationBarLook.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Window.h"

namespace orvelle {

const char* navigationBarPictureName(bool landscape) {
    return landscape ? "tabbar.png" : "tabbar_v.png";
}

void installNavigationBarLook() {
    ui::NavigationBar::setDrawer([](ui::NavigationBar& bar, ui::GraphicsContext& context, const ui::Rect&) {
        ui::Window* window = bar.window();
        bool landscape = window && ui::isLandscape(window->interfaceOrientation());
        if (auto picture = ui::Image::named(navigationBarPictureName(landscape)))
            context.drawImage(*picture, bar.bounds());
    });
}

} // namespace orvelle
