/*
 * Checks OAuth 1.0 signing step by step, from the base string over its HMAC-SHA1 signature to the
 * finished header, with fixed nonce and timestamp wherever an exact result is compared.
 */
#include "platform/accounts/OAuthSigner.h"

#include <gtest/gtest.h>

using accounts::OAuthCredentials;
using accounts::OAuthSigner;

// The example request of RFC 5849, section 1.2: the client reads a photo with the token it
// was granted.
TEST(OAuthSignerTest, SignsTheRfcExampleRequest) {
    const OAuthCredentials credentials{"dpx95u4j0o4d8s18", "kd24iq12o263ja94", "nnpp935s01sl7vtp",
                                       "pfkkdhi9sl3r4s00"};
    const char* url = "http://photos.example.net/photos?file=vacation.jpg&size=original";
    // Given out of order and without file and size: the signer must take those two from the
    // address and sort them in with the rest.
    const OAuthSigner::Parameters oauth{{"oauth_consumer_key", credentials.consumerKey},
                                        {"oauth_token", credentials.token},
                                        {"oauth_signature_method", "HMAC-SHA1"},
                                        {"oauth_timestamp", "137131202"},
                                        {"oauth_nonce", "chapoH"}};
    std::string base = OAuthSigner::signatureBaseString("GET", url, oauth);
    EXPECT_EQ(base, "GET&http%3A%2F%2Fphotos.example.net%2Fphotos&file%3Dvacation.jpg%26oauth_consumer_key%3D"
                    "dpx95u4j0o4d8s18%26oauth_nonce%3DchapoH%26oauth_signature_method%3DHMAC-SHA1%26oauth_"
                    "timestamp%3D137131202%26oauth_token%3Dnnpp935s01sl7vtp%26size%3Doriginal");
    EXPECT_EQ(OAuthSigner::signature(base, credentials.consumerSecret, credentials.tokenSecret),
              "MdpQcU8iPSUjWoN/UDMsK2sui9I=");

    std::string header = OAuthSigner::authorizationHeader("GET", url, {}, credentials, "chapoH", "137131202");
    // Base64 can contain / and =, so the signature is escaped once more in the header, as %2F and
    // %3D.
    EXPECT_NE(header.find("oauth_signature=\"MdpQcU8iPSUjWoN%2FUDMsK2sui9I%3D\""), std::string::npos)
        << header;
    EXPECT_TRUE(header.starts_with("OAuth oauth_consumer_key=\"dpx95u4j0o4d8s18\", ")) << header;
}

TEST(OAuthSignerTest, TheBaseStringNormalisesTheAddressAndEscapesReservedCharactersOnce) {
    const OAuthSigner::Parameters body{{"status", "Rain & 100% *!'()~"}};
    // Method and host change case, and the default port 443 and the fragment go. A space becomes
    // %20 in the parameter and %2520 when the whole list is escaped; ~ stays as it is.
    EXPECT_EQ(
        OAuthSigner::signatureBaseString("post", "HTTPS://Api.Example.COM:443/1/update.json#x", body),
        "POST&https%3A%2F%2Fapi.example.com%2F1%2Fupdate.json&status%3DRain%2520%2526%2520100%2525%2520%252A"
        "%2521%2527%2528%2529~");
    // Port 8080 stays, being no default. The value %3D%253D is decoded to =%3D before it is
    // escaped again, otherwise it would gain one level too many.
    EXPECT_EQ(OAuthSigner::signatureBaseString("GET", "http://127.0.0.1:8080/a?b=%3D%253D&a=1", {}),
              "GET&http%3A%2F%2F127.0.0.1%3A8080%2Fa&a%3D1%26b%3D%253D%25253D");
    EXPECT_EQ(OAuthSigner::formBody(body), "status=Rain%20%26%20100%25%20%2A%21%27%28%29~");
}

TEST(OAuthSignerTest, EachHeaderHasAFreshNonce) {
    const OAuthCredentials credentials{"key", "secret", "token", "tokensecret"};
    auto first = OAuthSigner::authorizationHeader("POST", "https://api.example.com/x", {}, credentials);
    auto second = OAuthSigner::authorizationHeader("POST", "https://api.example.com/x", {}, credentials);
    EXPECT_NE(first, second);
    // One search covers both secrets, as "tokensecret" contains "secret" too.
    EXPECT_EQ(first.find("secret"), std::string::npos) << "no secret goes into the header";
}
