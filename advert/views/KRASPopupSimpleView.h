#pragma once

#include "platform/ui/View.h"
#include "platform/ui/web/WebViewDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class ActivityIndicatorView;
class Button;
class WebView;
} // namespace ui

namespace advert {

class KRASPopupSimpleViewDelegate;

// A popup's content: its HTML page filling the view, a spinner while the page loads and a
// close button 13 points in from the top right corner. The page neither scrolls nor zooms,
// and once loaded offers no selection or callouts; a tapped link goes to the owner instead
// of loading when the owner answers handleURL, while the page's own loads go ahead.
// Main thread.
class KRASPopupSimpleView : public ui::View, public ui::WebViewDelegate {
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
    // Loads the page in a file of the machine, with the files of its folder.
    void loadPath(const std::string& path);
    // Shows or hides the close button.
    void closeEnabled(bool enabled);
    // Marks the page's body for its landscape or portrait style sheet.
    void updateWebOrientation(bool landscape);
    // Switches long-press callouts and text selection off in the page.
    void disableSelection();
    void closeTap();

    bool isLoaded() const { return m_isLoaded; }
    ui::WebView& webView() const { return *m_webView; }
    ui::ActivityIndicatorView& activityView() const { return *m_activityView; }
    ui::Button& closeButton() const { return *m_closeButton; }
    void layoutSubviews() override;

    bool webViewShouldStartLoad(ui::WebView& webView, const ui::WebRequest& request) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webViewDidFailLoad(ui::WebView& webView, const foundation::Error& error) override;

private:
    KRASPopupSimpleViewDelegate* m_delegate;
    std::shared_ptr<ui::WebView> m_webView;
    std::shared_ptr<ui::ActivityIndicatorView> m_activityView;
    std::shared_ptr<ui::Button> m_closeButton;
    bool m_isLoaded = false;
};

} // namespace advert
