/*
 * Holds one promotional screen as optional texts that are set freely and carried through the
 * archive by decode and encode. Nothing here checks them: picture files are not looked up and the
 * address is not parsed, so code that shows a screen gets whatever was stored.
 */
#pragma once

#include "platform/foundation/Value.h"

#include <memory>
#include <optional>
#include <string>

namespace advert {

// One promotional screen of the more-apps page: texts, the address it opens and the file
// names of its pictures in the screen folder.
class KRASScreen : public foundation::Archivable {
public:
    KRASScreen() = default;
    static std::shared_ptr<KRASScreen> decode(const foundation::Dictionary& fields);

    const std::optional<std::string>& screenId() const { return m_screenId; }
    void setScreenId(std::optional<std::string> screenId) { m_screenId = std::move(screenId); }
    const std::optional<std::string>& title() const { return m_title; }
    void setTitle(std::optional<std::string> title) { m_title = std::move(title); }
    const std::optional<std::string>& text() const { return m_text; }
    void setText(std::optional<std::string> text) { m_text = std::move(text); }
    const std::optional<std::string>& url() const { return m_url; }
    void setUrl(std::optional<std::string> url) { m_url = std::move(url); }
    const std::optional<std::string>& icon() const { return m_icon; }
    void setIcon(std::optional<std::string> icon) { m_icon = std::move(icon); }
    const std::optional<std::string>& portrait() const { return m_portrait; }
    void setPortrait(std::optional<std::string> portrait) { m_portrait = std::move(portrait); }
    const std::optional<std::string>& landscape() const { return m_landscape; }
    void setLandscape(std::optional<std::string> landscape) { m_landscape = std::move(landscape); }

    // Selects this class's decoder in advertArchiveClasses, so a change here needs the same change
    // there.
    std::string className() const override { return "KRASScreen"; }
    foundation::Dictionary encode() const override;

private:
    // Private, so that decode is the way to build a screen from fields and the result is held by a
    // shared_ptr from the start.
    explicit KRASScreen(const foundation::Dictionary& fields);

    std::optional<std::string> m_screenId;
    std::optional<std::string> m_title;
    std::optional<std::string> m_text;
    std::optional<std::string> m_url;
    // The pictures are kept as names only; the record neither loads nor owns the files.
    std::optional<std::string> m_icon;
    std::optional<std::string> m_portrait;
    std::optional<std::string> m_landscape;
};

} // namespace advert
