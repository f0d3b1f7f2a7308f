#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace net {

// The process's cookies, in memory only: every HttpClient request (synchronous or on the
// network thread) that uses cookies sends the ones that match it and keeps every cookie a
// server sets. Safe from any thread.
class CookieJar {
public:
    struct Cookie {
        std::string domain; // as the server set it ("example.org", ".example.org" for subdomains)
        std::string path;
        std::string name;
        std::string value;
        bool secure = false;
        double expires = 0; // seconds since 1970; 0 for a cookie of this session
    };

    static CookieJar& shared();

    // Every cookie kept.
    std::vector<Cookie> cookies() const;
    // The cookies of a site: host equal to the cookie's domain or below it.
    std::vector<Cookie> cookiesForSite(std::string_view host) const;
    // Forgets the cookies of a site (as matched by cookiesForSite); returns how many.
    std::size_t deleteCookiesForSite(std::string_view host);
    // Forgets every cookie.
    void deleteAll();

    // The libcurl share handle the transfers attach to (a CURLSH*). Internal to platform/net.
    void* shareHandle() const { return m_share; }

    CookieJar(const CookieJar&) = delete;
    CookieJar& operator=(const CookieJar&) = delete;

private:
    CookieJar();
    ~CookieJar();

    void* m_share = nullptr;
};

} // namespace net
