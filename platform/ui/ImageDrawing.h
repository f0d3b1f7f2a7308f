#pragma once

#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>

namespace ui {

class GraphicsContext;
class Image;

// A new transparent image of size points at scale (pixels per point; 0: the main screen's),
// drawn by draw in point coordinates. Main thread only.
std::shared_ptr<Image> drawImage(Size size, double scale, const std::function<void(GraphicsContext&)>& draw);

} // namespace ui
