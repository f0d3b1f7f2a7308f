#pragma once

#include "platform/ui/InterfaceOrientation.h"

#include <memory>

namespace ui {
class Button;
class View;
} // namespace ui

namespace orvelle {

// What the sound list asks of the screen that holds it: its orientation, the edit button in
// its navigation bar, the re-laying of its right bar buttons and its pack strip (null when it
// shows none).
class MusicTracksOwner {
public:
    virtual ~MusicTracksOwner() = default;
    virtual ui::InterfaceOrientation interfaceOrientation() const = 0;
    virtual std::shared_ptr<ui::Button> editButton() const = 0;
    virtual void setEditButton(std::shared_ptr<ui::Button> button) = 0;
    virtual void updateRightButtonItem() = 0;
    virtual ui::View* inappContent() const = 0;
};

} // namespace orvelle
