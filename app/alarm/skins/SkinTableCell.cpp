/*
 * Joins a chooser row from the interface file to its C++ object: the constructor binds the outlets
 * and the press action, and cell() loads a row by the name registerInterfaceClass gives the
 * loader. A press reaches the delegate as the sender's tag, or is dropped when no delegate is set.
 */
#include "app/alarm/skins/SkinTableCell.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/Label.h"

namespace orvelle {

SkinTableCell::SkinTableCell() {
    bindOutlet("skin1Button", m_skin1Button);
    bindOutlet("skin1Label", m_skin1Label);
    bindOutlet("skin2Button", m_skin2Button);
    bindOutlet("skin2Label", m_skin2Label);
    bindAction("selectSkinPressed:", [this](ui::Control& sender) { selectSkinPressed(sender.tag()); });
}

void SkinTableCell::registerInterfaceClass() {
    ui::InterfaceLoader::registerClass("SkinTableCell", [] { return std::make_shared<SkinTableCell>(); });
}

std::shared_ptr<SkinTableCell> SkinTableCell::cell() {
    auto objects = ui::InterfaceLoader::load("SkinTableCell", nullptr);
    if (!objects) {
        foundation::logf("skin chooser: {}", objects.error().message());
        return nullptr;
    }
    // The cast gives nullptr for an object of another type, so callers must test for null even
    // after a successful load.
    return std::dynamic_pointer_cast<SkinTableCell>(
        ui::InterfaceLoader::firstObjectOfClass(*objects, "SkinTableCell"));
}

void SkinTableCell::selectSkinPressed(int tag) {
    if (m_delegate)
        m_delegate->skinChosen(tag);
}

} // namespace orvelle
