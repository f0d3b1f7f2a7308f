#pragma once

#include "platform/foundation/Error.h"

#include <string>

namespace ui {

class WebView;

// Why a web view is about to load an address: the user tapped a link, or the view was told
// to load a page (loadHTMLString, loadFile).
enum class WebNavigationType { LinkClicked, Other };

// An address the view is about to follow.
struct WebRequest {
    std::string url; // absolute: a tapped link is resolved against the page's address
    WebNavigationType navigationType = WebNavigationType::Other;
};

// What a web view asks and tells its delegate; every call is optional. Main thread.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // Asked before the view follows request. True lets the view go on as it does without a
    // delegate (a page or a file of its base folder loads in the view, a link within the page
    // scrolls, http, https and mailto go to the URL opener, anything else is dropped); false
    // stops it, the delegate having dealt with the address or refused it.
    virtual bool webViewShouldStartLoad(WebView&, const WebRequest&) { return true; }
    // A page is loading: told once the delegate let it start.
    virtual void webViewDidStartLoad(WebView&) {}
    // The page is in the view, its pictures and style sheets read.
    virtual void webViewDidFinishLoad(WebView&) {}
    // The page could not be loaded (a file that is missing, too large or outside the base
    // folder); the view keeps what it showed.
    virtual void webViewDidFailLoad(WebView&, const foundation::Error&) {}
};

} // namespace ui
