#pragma once

#include <memory>

namespace ui {
class Image;
}

namespace orvelle {

// What the share image needs of a night's chart view: a picture of what it shows now. The
// night graph view implements it. Main thread only.
class ChartSnapshotSource {
public:
    virtual ~ChartSnapshotSource() = default;
    virtual std::shared_ptr<ui::Image> glToUIImage() = 0;
};

} // namespace orvelle
