// Interface files: the view tree made from the text, with outlets bound and texts localised.
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/InterfaceOwner.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool localizing =
        (ui::InterfaceLoader::setLocalizer([](const std::string& text) { return text + " (localised)"; }),
         true);
    (void)localizing;
    ui::OutletTable owner;
    (void)ui::InterfaceLoader::loadFromText(fuzzing::textOf(data, size), &owner, "fuzz input");
    return 0;
}
