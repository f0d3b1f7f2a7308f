#pragma once

#include "platform/ui/View.h"

namespace ui {

class WebView;

namespace web {
class WebDocument;
}

// The page of a web view at its full height, inside the view's scroll view: it draws the part
// of the page that needs it, and a tap that the scroll view did not take over becomes a tap on
// the page (a touch lifted more than tapMovement points from where it came down is no tap).
class WebContentView : public View {
public:
    static constexpr double tapMovement = 10;

    explicit WebContentView(WebView& owner);

    void setDocument(const web::WebDocument* document);

    void draw(GraphicsContext& context, const Rect& dirty) override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

private:
    WebView& m_owner;
    const web::WebDocument* m_document = nullptr;
    bool m_tracking = false;
    Point m_touchDown;
};

} // namespace ui
