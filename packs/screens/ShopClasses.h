#pragma once

namespace packs {

// Makes the shop's screens and views known by name to the controller registry and to
// interface files: "PurchasesViewController" (the pack list the sound list opens) and the
// rows and tabs of the pack screens. The program calls it after the application's classes,
// whose stand-ins these replace.
void registerShopClasses();

} // namespace packs
