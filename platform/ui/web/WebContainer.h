#pragma once

// For the web view's own files only: the one header of the view layer that sees litehtml.

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextEngine.h"
#include "platform/ui/TextLine.h"

#include <litehtml/litehtml.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct _cairo;
using cairo_t = struct _cairo;

namespace ui {
class Image;
}

namespace ui::web {

class WebPictures;

// What litehtml asks of the program for one page: fonts and text over the program's font set
// as TextEngine draws them, pictures through the view's WebPictures (files of the page's base
// folder, http and https pictures fetched in the background), style sheets read from the
// base folder only, and drawing on Cairo (the "hdc" litehtml hands back is a cairo_t*). No
// style sheet is fetched from the network and no script runs. Main thread.
class WebContainer final : public litehtml::document_container {
public:
    // The page's own address (addresses in it resolve against it), its base folder, and the
    // pictures of the view that shows it (which outlive the container).
    WebContainer(std::string pageAddress, std::filesystem::path baseFolder, WebPictures& pictures);
    ~WebContainer();
    WebContainer(const WebContainer&) = delete;
    WebContainer& operator=(const WebContainer&) = delete;

    const std::string& pageAddress() const { return m_pageAddress; }
    const std::string& title() const { return m_title; }
    // The size of the view the page is shown in (for the client rectangle and media queries).
    void setViewport(Size viewport) { m_viewport = viewport; }

    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                   litehtml::font_style italic, unsigned int decoration,
                                   litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr hFont) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                   litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override;
    const litehtml::tchar_t* get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                    bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                        litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                      const litehtml::position& draw_pos, bool root) override;
    void set_caption(const litehtml::tchar_t* caption) override;
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override;
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
    void set_cursor(const litehtml::tchar_t* cursor) override;
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url,
                    litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                  bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element>
    create_element(const litehtml::tchar_t* tag_name, const litehtml::string_map& attributes,
                   const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

private:
    struct LoadedFont {
        Font font;
        unsigned decoration;
        FontMetrics metrics;
        // Each word once shaped: laid out and drawn in every frame without shaping again.
        std::map<std::string, std::unique_ptr<TextLine>, std::less<>> lines;
        const TextLine& line(std::string_view text);
    };

    // Saves cairo's state and clips it to the clips litehtml set (restored by the caller).
    void beginDrawing(cairo_t* cairo) const;
    // The picture at an address of the page (nullptr when it could not be read).
    std::shared_ptr<Image> image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl);
    std::string resolved(const litehtml::tchar_t* reference, const litehtml::tchar_t* baseurl) const;

    std::string m_pageAddress;
    std::filesystem::path m_baseFolder;
    std::string m_title;
    Size m_viewport;
    std::vector<std::unique_ptr<LoadedFont>> m_fonts;
    WebPictures& m_pictures;
    std::vector<Rect> m_clips;
};

} // namespace ui::web
