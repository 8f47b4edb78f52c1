#include "core/game/web_links.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk {
namespace {

struct LinkCase {
    const char* row;
    std::size_t offset;
    std::optional<WebLink> link;
    TextEncoding encoding = TextEncoding::Windows1252;
};

const LinkCase kLinkCases[] = {
    {"guarda http://esempio.it/mappa ora", 10, WebLink{7, 30}},
    {"guarda http://esempio.it/mappa ora", 7, WebLink{7, 30}},
    {"guarda http://esempio.it/mappa ora", 30, std::nullopt},
    {"guarda http://esempio.it/mappa ora", 3, std::nullopt},
    {"HTTPS://Esempio.it", 0, WebLink{0, 18}},
    {"vai su www.esempio.it.", 8, WebLink{7, 21}},
    // Trailing punctuation is not part of the address; inner punctuation is.
    {"(vedi https://a.it/x?y=1).", 8, WebLink{6, 24}},
    {"dice: \"www.a.it/b'c\"!", 10, WebLink{7, 19}},
    // An address must begin a word.
    {"guardahttp://esempio.it", 10, std::nullopt},
    {"awww.esempio.it", 3, std::nullopt},
    // A prefix alone is no address.
    {"http:// e basta", 2, std::nullopt},
    {"www.", 1, std::nullopt},
    // The row's end ends the address: a wrap that cut it leaves its start here.
    {"un lungo indirizzo http://esempio.it/una/strada/molto/lun", 30, WebLink{19, 57}},
    {"ftp://esempio.it", 2, std::nullopt},
    // In UTF-8 a letter's last byte is below 0xC0: still a word, so no address starts.
    {"\xC3\xA9www.esempio.it", 4, std::nullopt, TextEncoding::Utf8},
    {"\xF0\x9D\x90\x80www.a.it", 6, std::nullopt, TextEncoding::Utf8},
    // An opening typographic quote and a replacement character end a word, as in
    // Windows-1252.
    {"\xE2\x80\x9Cwww.a.it", 5, WebLink{3, 11}, TextEncoding::Utf8},
    {"\xEF\xBF\xBDwww.a.it", 5, WebLink{3, 11}, TextEncoding::Utf8},
    {"\x93www.a.it", 3, WebLink{1, 9}},
};

TEST(WebLinksTest, FindsTheAddressUnderAnOffset) {
    for (const LinkCase& c : kLinkCases) {
        SCOPED_TRACE(std::string(c.row) + " @" + std::to_string(c.offset));
        EXPECT_EQ(webLinkAt(c.row, c.offset, c.encoding), c.link);
    }
}

TEST(WebLinksTest, OpensOnlyHttpAndHttps) {
    EXPECT_EQ(webLinkTarget("https://a.it"), "https://a.it");
    EXPECT_EQ(webLinkTarget("HTTP://a.it"), "HTTP://a.it");
    EXPECT_EQ(webLinkTarget("www.a.it"), "http://www.a.it");
    EXPECT_EQ(webLinkTarget("javascript:alert(1)"), std::nullopt);
    EXPECT_EQ(webLinkTarget("file:///etc/passwd"), std::nullopt);
}

} // namespace
} // namespace vesk
