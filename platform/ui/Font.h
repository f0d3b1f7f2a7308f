#pragma once

#include "platform/ui/Geometry.h"

#include <string>
#include <string_view>

namespace ui {

// A font by name and size in points. Names are as the screens write them: a family with an
// optional style suffix ("Helvetica", "Helvetica-Bold", "HelveticaNeue-Light",
// "Helvetica-Oblique"); the program's font set resolves them (to Nimbus Sans for the
// Helvetica family). Main thread only, like all text measuring and drawing.
class Font {
public:
    Font(std::string name, double pointSize);

    static Font systemFont(double pointSize) { return Font("Helvetica", pointSize); }
    static Font boldSystemFont(double pointSize) { return Font("Helvetica-Bold", pointSize); }

    const std::string& name() const { return m_name; }
    double pointSize() const { return m_pointSize; }
    Font withSize(double pointSize) const { return Font(m_name, pointSize); }
    bool operator==(const Font&) const = default;

    // The size of text laid out in this font: on one line when width is 0, else wrapped at
    // word boundaries to width (longer words break between characters).
    Size sizeOfText(std::string_view text, double width = 0) const;
    // The height of one line.
    double lineHeight() const;

private:
    std::string m_name;
    double m_pointSize;
};

} // namespace ui
