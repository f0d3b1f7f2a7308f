#pragma once

namespace orvelle {

// Makes the application's classes known by name: the delegate "AppDelegate_iPad" and every
// screen the application makes by class name to the controller registry, and the views its
// interface files name to the interface loader. The program's entry calls it once, before
// anything else runs; calling it again changes nothing.
void registerApplicationClasses();

} // namespace orvelle
