// Text for HTML: markup and quotes escaped, everything else (Slovak letters too) kept.
#include "tasks/html_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct HtmlCase {
  const char* name;
  std::string text;
  std::string html;
};

class HtmlText : public ::testing::TestWithParam<HtmlCase> {};

TEST_P(HtmlText, Escapes) {
  EXPECT_EQ(ZubalHtmlText(GetParam().text), GetParam().html);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HtmlText,
    ::testing::Values(HtmlCase{"Empty", "", ""},
                      HtmlCase{"PlainSlovakKept", "Tajné slovo: ďateľ", "Tajné slovo: ďateľ"},
                      HtmlCase{"Tag", "<b>Áron</b>", "&lt;b&gt;Áron&lt;/b&gt;"},
                      // An ampersand is escaped once, so an entity in the text stays visible.
                      HtmlCase{"AmpersandFirst", "&lt; & &amp;", "&amp;lt; &amp; &amp;amp;"},
                      HtmlCase{"BothQuotes", "a=\"x\" b='y'", "a=&quot;x&quot; b=&#39;y&#39;"},
                      HtmlCase{"OnlySpecials", "<>&\"'", "&lt;&gt;&amp;&quot;&#39;"},
                      HtmlCase{"NulAndCp1250BytesKept", std::string("a\0\x9A", 3),
                               std::string("a\0\x9A", 3)}),
    [](const ::testing::TestParamInfo<HtmlCase>& info) { return info.param.name; });

}  // namespace
