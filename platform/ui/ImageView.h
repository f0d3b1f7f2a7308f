#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace ui {

class Image;

// Shows an image placed by the content mode (stretched to the bounds by default, a capped
// image keeping its caps), or its highlighted image while highlighted. Takes no touches
// unless told.
class ImageView : public View {
public:
    std::string_view kind() const override { return "image"; }
    ImageView();
    explicit ImageView(const Rect& frame);
    // An image view the size of image.
    explicit ImageView(std::shared_ptr<Image> image);

    const std::shared_ptr<Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<Image> image);
    const std::shared_ptr<Image>& highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(std::shared_ptr<Image> image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    Size sizeThatFits(Size size) const override;
    void draw(GraphicsContext& context, const Rect& dirty) override;
    void configure(const InterfaceAttributes& attributes) override;

private:
    std::shared_ptr<Image> m_image;
    std::shared_ptr<Image> m_highlightedImage;
    bool m_highlighted = false;
};

} // namespace ui
