#pragma once

#include "platform/ui/Font.h"

// For the view layer's own text code only (TextEngine, TextLine): Pango over the program's
// font set. Main thread only.

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;

namespace ui::detail {

// The Pango context over the program's font set for lines shaped once and drawn often,
// made on first use. Drawing never updates it (it holds no transformation): a line drawn
// elsewhere keeps its shaping.
PangoContext* pangoLineContext();
// A new description of font; the caller frees it with pango_font_description_free.
PangoFontDescription* pangoDescription(const Font& font);

} // namespace ui::detail
