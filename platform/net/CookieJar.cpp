/*
 * Keeps one cookie store that several libcurl handles can use through a share object. Reading and
 * changing it goes through a short-lived easy handle attached to the share, which lists cookies as
 * text lines and accepts commands or such lines back. Those lines are parsed into cookies for
 * callers and for matching a site. The share's lock callbacks let handles on different threads use
 * the store together.
 */
#include "platform/net/CookieJar.h"

#include "platform/net/CurlTransfer.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <strings.h>

namespace net {

namespace {

// One lock a kind of shared data, as libcurl asks for.
std::array<std::mutex, CURL_LOCK_DATA_LAST>& shareLocks() {
    // Built on first use and indexed by libcurl's lock kind, hence the array size.
    static std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
    return locks;
}

void lockShare(CURL*, curl_lock_data data, curl_lock_access, void*) {
    // The requested access mode is ignored, so readers exclude each other too; that is stricter
    // than libcurl asks.
    shareLocks()[data].lock();
}

void unlockShare(CURL*, curl_lock_data data, void*) {
    shareLocks()[data].unlock();
}

// The Netscape cookie-file line libcurl lists a cookie as:
// domain, include-subdomains, path, secure, expires, name, value, separated by tabs.
CookieJar::Cookie parseLine(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // Cuts off the first six fields and leaves start at the value. For "a.test, TRUE, /, FALSE, 0,
    // id, x" with tabs for the commas, start ends at "x".
    while (fields.size() < 6) {
        std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos)
            break;
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    CookieJar::Cookie cookie;
    // A line with too few tabs gives an empty cookie, whose empty domain matches no site.
    if (fields.size() < 6)
        return cookie;
    std::string_view domain = fields[0];
    // libcurl marks HttpOnly cookies with this prefix of 10 characters in the domain field; left
    // in place it would spoil the match.
    if (domain.starts_with("#HttpOnly_"))
        domain.remove_prefix(10);
    cookie.domain = std::string(domain);
    cookie.path = std::string(fields[2]);
    cookie.secure = fields[3] == "TRUE";
    // strtod needs a terminated string, which a view into the line is not; text that is no number
    // gives 0.
    cookie.expires = std::strtod(std::string(fields[4]).c_str(), nullptr);
    cookie.name = std::string(fields[5]);
    // The rest of the line, so a tab inside the value is kept.
    cookie.value = std::string(line.substr(start));
    return cookie;
}

// Tells whether the site is the cookie's domain or lies below it, ignoring case and one leading
// dot; path, secure flag and expiry play no part.
bool matchesSite(const CookieJar::Cookie& cookie, std::string_view site) {
    std::string_view domain = cookie.domain;
    if (!domain.empty() && domain.front() == '.')
        domain.remove_prefix(1);
    if (domain.empty() || site.size() < domain.size())
        return false;
    std::string_view tail = site.substr(site.size() - domain.size());
    if (strncasecmp(tail.data(), domain.data(), domain.size()) != 0)
        return false;
    return site.size() == domain.size() || site[site.size() - domain.size() - 1] == '.';
}

// An easy handle attached to the jar, for reading and changing it.
struct JarHandle {
    explicit JarHandle(void* share) : handle(curl_easy_init()) {
        if (handle) {
            curl_easy_setopt(handle, CURLOPT_SHARE, share);
            curl_easy_setopt(handle, CURLOPT_COOKIEFILE, "");
        }
    }
    ~JarHandle() {
        if (handle)
            curl_easy_cleanup(handle);
    }
    JarHandle(const JarHandle&) = delete;
    JarHandle& operator=(const JarHandle&) = delete;

    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        curl_slist* list = nullptr;
        if (!handle || curl_easy_getinfo(handle, CURLINFO_COOKIELIST, &list) != CURLE_OK)
            return result;
        // The texts are copied because the list belongs to this call and is freed below.
        for (curl_slist* item = list; item; item = item->next)
            result.emplace_back(item->data);
        curl_slist_free_all(list);
        return result;
    }

    CURL* handle;
};

} // namespace

CookieJar& CookieJar::shared() {
    static CookieJar* jar = new CookieJar; // lives as long as transfers may use it
    return *jar;
}

CookieJar::CookieJar() {
    // libcurl must be set up before its first use here.
    CurlTransfer::initialiseLibrary();
    m_share = curl_share_init();
    if (!m_share)
        return;
    // The lock functions are in place before any handle attaches, since attached handles call them
    // around each use of the store.
    curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, &lockShare);
    curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, &unlockShare);
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
}

CookieJar::~CookieJar() {
    if (m_share)
        curl_share_cleanup(m_share);
}

// Returns copies, so later changes to the jar do not reach them.
std::vector<CookieJar::Cookie> CookieJar::cookies() const {
    std::vector<Cookie> result;
    for (const std::string& line : JarHandle(m_share).lines())
        result.push_back(parseLine(line));
    return result;
}

std::vector<CookieJar::Cookie> CookieJar::cookiesForSite(std::string_view host) const {
    std::vector<Cookie> result;
    for (Cookie& cookie : cookies())
        if (matchesSite(cookie, host))
            result.push_back(std::move(cookie));
    return result;
}

std::size_t CookieJar::deleteCookiesForSite(std::string_view host) {
    // libcurl forgets cookies only all at once, so the others are put back; deletions wait
    // for each other.
    static std::mutex changing;
    std::lock_guard lock(changing);
    JarHandle jar(m_share);
    std::vector<std::string> keep;
    std::size_t deleted = 0;
    for (std::string& line : jar.lines()) {
        // A line that cannot be parsed matches no site and is therefore kept.
        if (matchesSite(parseLine(line), host))
            ++deleted;
        else
            keep.push_back(std::move(line));
    }
    // Leaves the store untouched when there is nothing to remove.
    if (deleted == 0 || !jar.handle)
        return 0;
    curl_easy_setopt(jar.handle, CURLOPT_COOKIELIST, "ALL");
    // The original lines go back rather than parsed cookies, which lack the include-subdomains
    // field.
    for (const std::string& line : keep)
        curl_easy_setopt(jar.handle, CURLOPT_COOKIELIST, line.c_str());
    return deleted;
}

void CookieJar::deleteAll() {
    JarHandle jar(m_share);
    // "ALL" is a libcurl command, not a cookie; it empties the shared store for each handle
    // attached to it.
    if (jar.handle)
        curl_easy_setopt(jar.handle, CURLOPT_COOKIELIST, "ALL");
}

} // namespace net
