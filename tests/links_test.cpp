#include "src/links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/settings.h"

namespace pellucor {
namespace {

// The texts of the links found, in order.
std::vector<std::string> links_in(std::string_view text, std::string_view extra = kDefaultLinkSchemes) {
  std::vector<std::string> out;
  for (const auto& [s, e] : find_links(text, link_schemes(extra))) out.emplace_back(text.substr(s, e - s));
  return out;
}

using Links = std::vector<std::string>;

TEST(Links, AddressesEndAtTheirDelimitersAndLoseTrailingPunctuation) {
  struct Case {
    const char* text;
    Links links;
  };
  const Case cases[] = {
      {"see http://a.org/x.", {"http://a.org/x"}},
      {"see http://a.org/x?!.;:, end", {"http://a.org/x"}},
      {"(http://a.org/x)", {"http://a.org/x"}},
      {"(http://a.org/wiki/A_(b))", {"http://a.org/wiki/A_(b)"}},
      {"[http://a.org/x]", {"http://a.org/x"}},
      {"[http://a.org/x[1]]", {"http://a.org/x[1]"}},
      {"'http://a.org/x'", {"http://a.org/x"}},
      {"`http://a.org/x`", {"http://a.org/x"}},
      {"\"http://a.org/x\" y", {"http://a.org/x"}},
      {"<http://a.org/x>", {"http://a.org/x"}},
      {"http://a.org/x\ty", {"http://a.org/x"}},
      {"http://a.org/x\xE2\x80\x8By", {"http://a.org/x"}},   // zero-width space
      {"http://a.org/x\xC2\xA0y", {"http://a.org/x"}},       // no-break space
      {"http://a.org/\xC3\xA1rbol y", {"http://a.org/\xC3\xA1rbol"}},
      // A quoted query value keeps its spaces; after it only a separator goes on.
      {"http://a.org/?q='a b'&r=1 z", {"http://a.org/?q='a b'&r=1"}},
      {"http://a.org/?q=(a b)x z", {"http://a.org/?q=(a b)"}},
      {"http://a.org/?q={a b} z", {"http://a.org/?q={a b}"}},
      // Fragments and queries.
      {"http://a.org/#f#g", {"http://a.org/#f"}},
      {"http://a.org/?a?b", {"http://a.org/?a"}},
      {"http://a.org/#f?g", {"http://a.org/#f?g"}},
      // Schemes.
      {"HTTPS://A.ORG", {"HTTPS://A.ORG"}},
      {"xhttp://a.org 1http://a.org _http://a.org", {}},
      {"(http://a.org) http://b.org", {"http://a.org", "http://b.org"}},
      {"mailto:me@a.org", {"mailto:me@a.org"}},
      {"ssh://host", {"ssh://host"}},
      {"http:// x", {"http://"}},
      {"http: x http:", {}},
      {"http:. x", {}},
      {"word: no link here", {}},
      {"http://a.org,http://b.org", {"http://a.org,http://b.org"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(links_in(c.text), c.links) << c.text;
}

TEST(Links, TheUsersSchemesAddToTheBuiltInOnes) {
  EXPECT_EQ(links_in("ssh://host", ""), Links{});
  EXPECT_EQ(links_in("ssh://host zed:x", "zed:"), (Links{"zed:x"}));
  // A scheme with a digit or other non-letter before its colon never matches.
  EXPECT_EQ(links_in("irc6://host my-app://x", "irc6:// my-app://"), Links{});
  EXPECT_EQ(links_in("http://a", "nocolon"), (Links{"http://a"}));

  const std::vector<std::string> builtin = {"ftp://", "http://", "https://", "mailto:", "file://"};
  EXPECT_EQ(link_schemes(""), builtin);
  // Words that are too long, hold no colon or are not ASCII are left out; at
  // most 128 words are looked at, the five built-in ones included.
  std::string extra = std::string(96, 'a') + ": ok: \xC3\xA1: plain";
  for (int i = 0; i < 130; ++i) extra += " s" + std::to_string(i) + ":";
  const std::vector<std::string> schemes = link_schemes(extra);
  ASSERT_EQ(schemes.size(), 5u + 1u + 119u);
  EXPECT_EQ(schemes[5], "ok:");
  EXPECT_EQ(schemes.back(), "s118:");
}

}  // namespace
}  // namespace pellucor
