#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class ActivityIndicatorView;
class Button;
} // namespace ui

namespace advert {

class KRASPopupSimpleViewDelegate;

// A popup's content: its HTML page filling the view, a spinner while the page loads and a
// close button 13 points in from the top right corner. The page neither scrolls nor zooms;
// a tapped link goes to the owner instead of loading when the owner answers handleURL.
// Main thread.
class KRASPopupSimpleView : public ui::View {
public:
    static constexpr const char* closeNormalImage = "KRAdvertService.bundle/close_norm.png";
    static constexpr const char* closePressedImage = "KRAdvertService.bundle/close_click.png";
    static constexpr double closeInset = 13;

    // The owner is not kept; it sets nullptr here before it goes.
    explicit KRASPopupSimpleView(KRASPopupSimpleViewDelegate* delegate);
    ~KRASPopupSimpleView() override;

    KRASPopupSimpleViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(KRASPopupSimpleViewDelegate* delegate) { m_delegate = delegate; }

    // Shows the HTML page, with no base address (nothing local or relative loads).
    void load(const std::string& html);
    // Loads the page at an address.
    void loadPath(const std::string& url);
    // Shows or hides the close button.
    void closeEnabled(bool enabled);
    // Marks the page's body for its landscape or portrait style sheet.
    void updateWebOrientation(bool landscape);
    void closeTap();

    bool isLoaded() const { return m_isLoaded; }
    ui::View& webView() const { return *m_webView; }
    ui::ActivityIndicatorView& activityView() const { return *m_activityView; }
    ui::Button& closeButton() const { return *m_closeButton; }
    // The page last given to load(), for the web view.
    const std::string& html() const { return m_html; }

    void layoutSubviews() override;

private:
    void webViewDidFinishLoad();
    void webViewDidFailLoad();

    KRASPopupSimpleViewDelegate* m_delegate;
    std::shared_ptr<ui::View> m_webView;
    std::shared_ptr<ui::ActivityIndicatorView> m_activityView;
    std::shared_ptr<ui::Button> m_closeButton;
    bool m_isLoaded = false;
    std::string m_html;
};

} // namespace advert
