/*
 * Shows a plain background with the screen's title centred on it; the title given at construction
 * is read back when the view loads.
 */
#include "app/seams/StandInScreen.h"

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace orvelle {

StandInScreen::StandInScreen(std::string className, std::string title)
    : NWViewController(std::move(className)) {
    setTitle(std::move(title));
}

void StandInScreen::viewDidLoad() {
    NWViewController::viewDidLoad();
    ui::View& root = view();
    root.setBackgroundColor(ui::Color::rgba(0.93, 0.94, 0.96));
    ui::Rect bounds = root.bounds();
    // The label is 40 high, so starting 20 above the middle centres it: in a view 480 high it
    // spans 220 to 260.
    m_titleLabel = std::make_shared<ui::Label>(ui::Rect(0, bounds.height() / 2 - 20, bounds.width(), 40));
    m_titleLabel->setText(title());
    m_titleLabel->setFont(ui::Font::boldSystemFont(26));
    m_titleLabel->setTextColor(ui::Color::rgba(0.35, 0.45, 0.55));
    m_titleLabel->setTextAlignment(ui::TextAlignment::Center);
    // Flexible margins above and below keep the label in the middle when the view changes height,
    // and the flexible width keeps the text centred across.
    m_titleLabel->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin | ui::FlexibleBottomMargin);
    root.addSubview(m_titleLabel);
}

} // namespace orvelle
