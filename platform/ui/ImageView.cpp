/*
 * Draws one of two shared images, picked by the highlighted flag, and asks for a redraw when a
 * setter receives something new. Images are compared by pointer, so an equal picture in another
 * object counts as new.
 */
#include "platform/ui/ImageView.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceAttributes.h"

namespace ui {

ImageView::ImageView() {
    setUserInteractionEnabled(false);
}

ImageView::ImageView(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

// The base class is initialised before m_image, so the size is read before image is moved from.
ImageView::ImageView(std::shared_ptr<Image> image)
    : View(Rect({0, 0}, image ? image->size() : Size{})), m_image(std::move(image)) {
    setUserInteractionEnabled(false);
}

void ImageView::setImage(std::shared_ptr<Image> image) {
    if (image == m_image)
        return;
    m_image = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(std::shared_ptr<Image> image) {
    if (image == m_highlightedImage)
        return;
    m_highlightedImage = std::move(image);
    if (m_highlighted)
        setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

Size ImageView::sizeThatFits(Size) const {
    return m_image ? m_image->size() : Size{};
}

void ImageView::draw(GraphicsContext& context, const Rect&) {
    // Highlighted without a highlighted image falls back to the normal one.
    const auto& shown = m_highlighted && m_highlightedImage ? m_highlightedImage : m_image;
    if (!shown)
        return;
    // A capped image fills the bounds whatever the content mode says.
    Rect target = shown->hasCaps() ? bounds() : placeContent(contentMode(), shown->size(), bounds());
    context.drawImage(*shown, target);
}

void ImageView::configure(const InterfaceAttributes& attributes) {
    View::configure(attributes);
    // A present key may still hold a null image, and setting that clears the current one.
    if (auto image = attributes.image("image"))
        setImage(*image);
    if (auto image = attributes.image("highlightedImage"))
        setHighlightedImage(*image);
    if (auto highlighted = attributes.boolean("highlighted"))
        setHighlighted(*highlighted);
}

} // namespace ui
