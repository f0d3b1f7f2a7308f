#pragma once

#include "platform/ui/Control.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ui {

class Image;
class ImageView;
class Label;

// Where a button places its image and title across its width.
enum class ContentHorizontalAlignment { Center, Left, Right };

// A push button: per state (normal, highlighted, selected, disabled and their combinations)
// a title, title colour, title shadow colour, image and background image; what a state does
// not set falls back to the normal state's. The background image fills the bounds; image
// and title are centred within the content and title insets. The title label (font,
// shrinking to fit, shadow offset) and the image view are the button's own subviews.
class Button : public Control {
public:
    std::string_view kind() const override { return "button"; }
    Button();
    explicit Button(const Rect& frame);

    void setTitle(std::string title, unsigned state = StateNormal);
    std::string title(unsigned state = StateNormal) const;
    void setTitleColor(Color color, unsigned state = StateNormal);
    Color titleColor(unsigned state = StateNormal) const;
    void setTitleShadowColor(Color color, unsigned state = StateNormal);
    std::optional<Color> titleShadowColor(unsigned state = StateNormal) const;
    void setImage(std::shared_ptr<Image> image, unsigned state = StateNormal);
    std::shared_ptr<Image> image(unsigned state = StateNormal) const;
    void setBackgroundImage(std::shared_ptr<Image> image, unsigned state = StateNormal);
    std::shared_ptr<Image> backgroundImage(unsigned state = StateNormal) const;

    // What the current state shows.
    std::string currentTitle() const { return title(state()); }
    std::shared_ptr<Image> currentImage() const { return image(state()); }
    std::shared_ptr<Image> currentBackgroundImage() const { return backgroundImage(state()); }

    Label& titleLabel() { return *m_titleLabel; }
    ImageView& imageView() { return *m_imageView; }
    EdgeInsets titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(const EdgeInsets& insets);
    EdgeInsets imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(const EdgeInsets& insets);
    EdgeInsets contentEdgeInsets() const { return m_contentInsets; }
    void setContentEdgeInsets(const EdgeInsets& insets);
    // Centred by default; at the left or right edge of the content (within the insets).
    ContentHorizontalAlignment contentHorizontalAlignment() const { return m_alignment; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment alignment);

    std::string displayedText() const override { return currentTitle(); }
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(GraphicsContext& context, const Rect& dirty) override;
    void configure(const InterfaceAttributes& attributes) override;

protected:
    void stateDidChange() override;

private:
    struct StateLook {
        std::optional<std::string> title;
        std::optional<Color> titleColor;
        std::optional<Color> titleShadowColor;
        std::shared_ptr<Image> image;
        std::shared_ptr<Image> backgroundImage;
    };
    template <typename T>
    T lookup(unsigned state, T StateLook::*field) const;
    void setUp();
    void refresh();

    std::map<unsigned, StateLook> m_looks;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<ImageView> m_imageView;
    EdgeInsets m_titleInsets;
    EdgeInsets m_imageInsets;
    EdgeInsets m_contentInsets;
    ContentHorizontalAlignment m_alignment = ContentHorizontalAlignment::Center;
};

} // namespace ui
