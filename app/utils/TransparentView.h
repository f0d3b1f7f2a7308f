#pragma once

#include "platform/ui/View.h"

namespace orvelle {

// A view whose empty area lets touches through to the views behind it; its subviews still
// take theirs.
class TransparentView : public ui::View {
public:
    using ui::View::View;
    ui::View* hitTest(ui::Point point) override;
};

} // namespace orvelle
