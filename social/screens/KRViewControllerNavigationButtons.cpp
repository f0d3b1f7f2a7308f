// The custom navigation-bar buttons of KRViewController.
#include "social/screens/KRViewController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationItem.h"
#include "social/screens/NavigationButton.h"

#include <algorithm>
#include <cmath>

namespace social {

namespace {

// The gap between neighbouring buttons. buttonContainer() adds it after a button but takes the
// container's width before that, so no gap trails the last one.
constexpr double buttonSpacing = 10;

} // namespace

double KRViewController::widthForNavigationButtonText(const std::string& text) {
    return navigationButtonTextWidth(text);
}

// Puts the same offset on both sides of the whole points of the text's width. With an offset of 8
// and a text 43.7 wide that is floor(16 + 43) = 59; navigationButton() then widens it to the
// normal picture if that is wider.
std::shared_ptr<ui::Button> KRViewController::normalBarButtonItemWithText(const std::string& text) const {
    double offset = textHorizontalOffset();
    double width = std::floor(2 * offset + std::floor(widthForNavigationButtonText(text)));
    return navigationButton(text, navigationButtonImageForState(0), navigationButtonImageForState(1),
                            {0, offset, 0, offset}, width);
}

// The variant for the caller's own pictures. It does not ask textHorizontalOffset(), as the insets
// are fixed. Without a normalImage the button gets a height of 0.
std::shared_ptr<ui::Button>
KRViewController::normalBarButtonItemWithText(const std::string& text, std::shared_ptr<ui::Image> normalImage,
                                              std::shared_ptr<ui::Image> highlightedImage) const {
    // 20 is the sum of the left and right insets of 10 in the next statement, so they must change
    // together: a text 43.7 wide gives 43 + 20 = 63.
    double width = std::floor(widthForNavigationButtonText(text)) + 20;
    return navigationButton(text, normalImage, highlightedImage, {0, 10, 0, 10}, width);
}

// The two sides differ here: the left offset comes from backButtonTextLeftOffset() and the right
// one from textHorizontalOffset(). State 0 supplies the normal picture and state 1 the highlighted
// one.
std::shared_ptr<ui::Button> KRViewController::backBarButtonItemWithText(const std::string& text) const {
    return backNavigationButton(text, backNavigationButtonImageForState(0),
                                backNavigationButtonImageForState(1), backButtonTextLeftOffset(),
                                textHorizontalOffset());
}

// Shares m_leftNavigationButton and the left bar item with addLeftNavigationButtonWithText(), so
// whichever is called last wins. The action holds a bare this: a strong pointer would make a
// cycle, as the controller owns the button. The button must therefore not be tapped once the
// controller is gone.
void KRViewController::addBackNavigationButtonWithText(const std::string& text) {
    m_leftNavigationButton = backBarButtonItemWithText(text);
    m_leftNavigationButton->addAction(ui::TouchUpInside,
                                      [this](ui::Control&) { backNavigationButtonTapped(); });
    navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(m_leftNavigationButton));
}

void KRViewController::addLeftNavigationButtonWithText(const std::string& text) {
    m_leftNavigationButton = normalBarButtonItemWithText(text);
    m_leftNavigationButton->addAction(ui::TouchUpInside,
                                      [this](ui::Control&) { leftNavigationButtonTapped(); });
    navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(m_leftNavigationButton));
}

void KRViewController::addRightNavigationButtonWithText(const std::string& text) {
    m_rightNavigationButton = normalBarButtonItemWithText(text);
    m_rightNavigationButton->addAction(ui::TouchUpInside,
                                       [this](ui::Control&) { rightNavigationButtonTapped(); });
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(m_rightNavigationButton));
}

// Unlike the custom buttons, the standard ones are not kept in a member: m_leftNavigationButton
// stays as it was, and the title and action live in the bar item itself.
void KRViewController::addStandardBackNavigationButtonWithText(const std::string& text) {
    // The bar shows no back item of a screen's own: the bordered button stands on the left.
    navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        text, ui::BarButtonItem::Style::Bordered, [this] { backNavigationButtonTapped(); }));
}

void KRViewController::addLeftStandardNavigationButtonWithText(const std::string& text) {
    navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        text, ui::BarButtonItem::Style::Bordered, [this] { leftNavigationButtonTapped(); }));
}

void KRViewController::addRightStandardNavigationButtonWithText(const std::string& text) {
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        text, ui::BarButtonItem::Style::Bordered, [this] { rightNavigationButtonTapped(); }));
}

// Buttons are compared by pointer, so adding one a second time keeps its place and does not double
// it. The bar is rebuilt even then, which picks up a size changed in the meantime. The button must
// not be null, because buttonContainer() dereferences the entries.
void KRViewController::addRightNavigationButton(std::shared_ptr<ui::Button> button) {
    if (std::find(m_rightNavigationButtons.begin(), m_rightNavigationButtons.end(), button) ==
        m_rightNavigationButtons.end())
        m_rightNavigationButtons.push_back(std::move(button));
    reloadRightNavigationButtons();
}

// A button that is not in the list changes nothing in it. Taking out the last one leaves a bar
// item with an empty container of size 0 x 0, not a bar without an item.
void KRViewController::removeRightNavigationButton(const std::shared_ptr<ui::Button>& button) {
    std::erase(m_rightNavigationButtons, button);
    reloadRightNavigationButtons();
}

void KRViewController::addLeftNavigationButton(std::shared_ptr<ui::Button> button) {
    if (std::find(m_leftNavigationButtons.begin(), m_leftNavigationButtons.end(), button) ==
        m_leftNavigationButtons.end())
        m_leftNavigationButtons.push_back(std::move(button));
    reloadLeftNavigationButtons();
}

void KRViewController::removeLeftNavigationButton(const std::shared_ptr<ui::Button>& button) {
    std::erase(m_leftNavigationButtons, button);
    reloadLeftNavigationButtons();
}

// Lays the buttons out from left to right, aligned at the top, in a new view just large enough for
// them. Buttons of 40 x 30 and 50 x 28 stand at x = 0 and x = 50, and the container becomes 100 x
// 30.
std::shared_ptr<ui::View>
KRViewController::buttonContainer(std::vector<std::shared_ptr<ui::Button>>& buttons) const {
    auto container = std::make_shared<ui::View>(ui::Rect(0, 0, 0, 0));
    double x = 0;
    double right = 0;
    double height = 0;
    for (const auto& button : buttons) {
        // After an earlier reload the button still sits in the previous container, so it is taken
        // out before it gets its place in the new one.
        button->removeFromSuperview();
        ui::Size size = button->frame().size;
        button->setFrame({x, 0, size.width, size.height});
        container->addSubview(button);
        right = x + size.width;
        height = std::max(height, size.height);
        x += size.width + buttonSpacing;
    }
    container->setFrame(ui::Rect(0, 0, right, height));
    return container;
}

// Replaces the whole right item, including one set by addRightNavigationButtonWithText() or its
// standard variant. Those in turn replace this container, while the list survives until the next
// reload.
void KRViewController::reloadRightNavigationButtons() {
    navigationItem().setRightBarButtonItem(
        std::make_shared<ui::BarButtonItem>(buttonContainer(m_rightNavigationButtons)));
}

void KRViewController::reloadLeftNavigationButtons() {
    navigationItem().setLeftBarButtonItem(
        std::make_shared<ui::BarButtonItem>(buttonContainer(m_leftNavigationButtons)));
}

} // namespace social
