/*
 * Builds the widgets common to the compose screens and gives them their texts, colours and
 * resizing rules. The constructor makes the widgets and loadView styles them and adds them to the
 * view, so a caller can fill in the message, name and description before the view loads. Frames
 * are left to the forms, which have to run after loadView because they override some of its fonts
 * and colours.
 */
#include "social/compose/KRComposeScreen.h"

#include "core/localization/KRNSBundleAdditions.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextView.h"

namespace social {

// Only stores the table names and the key; the texts are looked up in loadView.
KRComposeScreen::KRComposeScreen(std::string className, std::string table, std::string publishKey,
                                 std::string publishTable)
    : KRViewController(std::move(className)), m_table(std::move(table)), m_publishKey(std::move(publishKey)),
      m_publishTable(std::move(publishTable)), m_titleLabel(std::make_shared<ui::Label>()),
      m_textView(std::make_shared<ui::TextView>()), m_nameLabel(std::make_shared<ui::Label>()),
      m_descriptionLabel(std::make_shared<ui::Label>()), m_panelImageView(std::make_shared<ui::ImageView>()),
      m_publishButton(std::make_shared<ui::Button>()) {}

KRComposeScreen::~KRComposeScreen() = default;

std::string KRComposeScreen::localized(std::string_view key) const {
    return orvelle::KRNSBundleAdditions::krLocalizedStringForKey(foundation::Bundle::main(), key, {},
                                                                 m_table);
}

void KRComposeScreen::viewDidDisappear(bool animated) {
    KRViewController::viewDidDisappear(animated);
    // Does nothing when no popover was handed to holdPopover, as when the screen was shown
    // modally.
    m_popover.reset();
}

void KRComposeScreen::loadView() {
    // The platform's default view: the screen's size.
    auto root = std::make_shared<ui::View>(ui::Screen::main().bounds());
    setView(root);
    setTitle(localized("ShareButtonTitle"));

    m_titleLabel->setAutoresizingMask(ui::FlexibleWidth);
    m_titleLabel->setBackgroundColor(ui::Color::clear());
    m_titleLabel->setTextColor(ui::Color::rgba(79 / 255.0, 1 / 255.0, 1 / 255.0));
    m_titleLabel->setText(localized("Message"));
    m_titleLabel->setOutletName("titleLabel");

    m_panelImageView->setAutoresizingMask(ui::FlexibleWidth);
    m_textView->setAutoresizingMask(ui::FlexibleWidth);
    m_textView->setBackgroundColor(ui::Color::clear());
    // The tablet form keeps this font; the phone form replaces it with HelveticaNeue 15.
    m_textView->setFont(ui::Font::systemFont(16));
    m_textView->setKeyboardType(ui::KeyboardType::ASCIICapable);
    m_textView->setAutocorrectionType(ui::AutocorrectionType::No);
    m_textView->setAutocapitalizationType(ui::AutocapitalizationType::Sentences);
    m_textView->setOutletName("textView");

    m_nameLabel->setAutoresizingMask(ui::FlexibleWidth);
    m_nameLabel->setBackgroundColor(ui::Color::clear());
    m_nameLabel->setTextColor(ui::Color::black());
    m_nameLabel->setOutletName("nameLabel");
    m_descriptionLabel->setAutoresizingMask(ui::FlexibleWidth);
    m_descriptionLabel->setBackgroundColor(ui::Color::clear());
    m_descriptionLabel->setTextColor(ui::Color::white(0.4));
    // 0 lifts the limit on lines. Together with word wrapping it lets the label grow downwards
    // when fitDescription sets its height.
    m_descriptionLabel->setNumberOfLines(0);
    m_descriptionLabel->setLineBreakMode(ui::LineBreakMode::WordWrap);
    m_descriptionLabel->setOutletName("descriptionLabel");

    // Both side margins stretch and the width doesn't, so the button stays centred when the view's
    // width changes.
    m_publishButton->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin);
    m_publishButton->titleLabel().setShadowOffset({0, 1});
    m_publishButton->setTitleShadowColor(ui::Color::rgba(2 / 255.0, 93 / 255.0, 119 / 255.0));
    // Looked up directly and not through localized, because the button's title may come from a
    // different table than the screen's other texts.
    m_publishButton->setTitle(orvelle::KRNSBundleAdditions::krLocalizedStringForKey(
        foundation::Bundle::main(), m_publishKey, {}, m_publishTable));
    m_publishButton->setOutletName("publishButton");
    // The action captures a bare this: the screen owns the button, so a shared pointer here would
    // form a cycle and keep both alive. The call is virtual and reaches the concrete screen's
    // handler.
    m_publishButton->addAction(
        ui::TouchUpInside, [this](ui::Control&) { publishButtonTouched(); }, "publishButtonTouched:");

    // The order is back to front: the panel picture has to come before the text view, or it would
    // cover the message. The casts give the list's elements one common type, which the braces
    // need.
    for (const std::shared_ptr<ui::View>& each :
         {std::static_pointer_cast<ui::View>(m_titleLabel),
          std::static_pointer_cast<ui::View>(m_panelImageView),
          std::static_pointer_cast<ui::View>(m_textView), std::static_pointer_cast<ui::View>(m_nameLabel),
          std::static_pointer_cast<ui::View>(m_descriptionLabel),
          std::static_pointer_cast<ui::View>(m_publishButton)})
        root->addSubview(each);

    addLeftStandardNavigationButtonWithText(localized("CancelButtonTitle"));
}

} // namespace social
