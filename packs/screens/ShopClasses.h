#pragma once

namespace packs {

// Makes the shop's screens and views known by name to the controller registry and to
// interface files: "MusicShopViewController" (tab 1), "PurchasesViewController" (the pack list
// the sound list opens) and the rows, tabs and details views of the pack screens. The program calls it after
// the application's classes, whose stand-ins these replace.
void registerShopClasses();

} // namespace packs
