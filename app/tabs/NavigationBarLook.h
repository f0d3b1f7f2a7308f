#pragma once

namespace orvelle {

// Every navigation bar of the program draws the application's bar picture in place of its
// own look: "tabbar.png" while the window is landscape, "tabbar_v.png" otherwise (this is
// the tablet build), stretched into the bar. Main thread; call once at start.
void installNavigationBarLook();

// The picture a bar draws in a window of that orientation.
const char* navigationBarPictureName(bool landscape);

} // namespace orvelle
