/*
 * Checks how a search engine choice and a text become the address to open. internet_search_url is
 * run over a table of engines and texts, then on input long enough to be cut, and last
 * truncate_utf16 and percent_encode_query are tried alone. An unusable custom template falls back
 * to Google, while a blank text gives no address at all.
 */
#include "src/desktop/window/online.h"

#include <gtest/gtest.h>

#include <string>

namespace pellucor {
namespace {

const std::string kGoogle = "https://www.google.com/search?q=";

Engine engine(Provider provider, std::string custom = {}) { return Engine{provider, std::move(custom)}; }

TEST(InternetSearch, AddressesOfTheEngines) {
  // Blanks inside a custom template are dropped, and its placeholder may occur twice or not at
  // all. An upper-case scheme, or a host holding %, $ or @, makes the template unusable, yet a bad
  // escape such as %zz is kept in the path.
  struct Case {
    Engine engine;
    std::string text;
    std::optional<std::string> address;
  } cases[] = {
      {engine(Provider::Google), "a b&c", kGoogle + "a%20b%26c"},
      {engine(Provider::Google), "é~-", kGoogle + "%C3%A9~-"},
      {engine(Provider::DuckDuckGo), "x", "https://duckduckgo.com/?q=x"},
      {engine(Provider::Yahoo), "x", "https://search.yahoo.com/search?q=x"},
      {engine(Provider::StackOverflow), "x", "https://stackoverflow.com/search?q=x"},
      {engine(Provider::Google), "   ", std::nullopt},
      {engine(Provider::Google), "", std::nullopt},
      {engine(Provider::Google), " x ", kGoogle + "%20x%20"},  // the query itself is not trimmed
      {engine(Provider::Custom, "https://e.org/?a=$(CURRENT_WORD)&b=$(CURRENT_WORD)"), "q",
       "https://e.org/?a=q&b=q"},
      {engine(Provider::Custom, " https://e.org/ s?q=$(CURRENT_WORD) "), "q", "https://e.org/s?q=q"},
      {engine(Provider::Custom, "https://e.org/fixed"), "q", "https://e.org/fixed"},
      {engine(Provider::Custom, "ftp://e.org/?q=$(CURRENT_WORD)"), "q", kGoogle + "q"},
      {engine(Provider::Custom, "HTTPS://e.org/?q=$(CURRENT_WORD)"), "q", kGoogle + "q"},
      {engine(Provider::Custom, "https://e%2e.org/?q=$(CURRENT_WORD)"), "q", kGoogle + "q"},
      {engine(Provider::Custom, "https://$x.org/?q=$(CURRENT_WORD)"), "q", kGoogle + "q"},
      {engine(Provider::Custom, "https://u@e.org/?q=$(CURRENT_WORD)"), "q", kGoogle + "q"},
      {engine(Provider::Custom, "https://e.org/%zz?q=$(CURRENT_WORD)"), "q", "https://e.org/%zz?q=q"},
      {engine(Provider::Custom, ""), "q", kGoogle + "q"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(internet_search_url(c.engine, c.text), c.address) << c.engine.custom << " / " << c.text;
}

TEST(InternetSearch, LongTextsAreCutOnCharacterBoundaries) {
  const std::string long_text(10000, 'x');
  EXPECT_EQ(*internet_search_url(engine(Provider::Google), long_text), kGoogle + std::string(2047, 'x'));
  std::string emoji;
  for (int i = 0; i < 1100; ++i) emoji += "😀";  // two UTF-16 units each
  const std::string address = *internet_search_url(engine(Provider::Google), emoji);
  // 1023 pairs fill 2046 of the 2047 units, and the next emoji would be split, so it goes too.
  // Each one is four UTF-8 bytes, 12 characters once escaped: the limit counts units before
  // encoding.
  EXPECT_EQ(address.size(), kGoogle.size() + 1023 * 12);
  // A custom template longer than 259 units is cut before it is checked.
  const std::string custom = "https://e.org/" + std::string(300, 'p') + "?q=$(CURRENT_WORD)";
  EXPECT_EQ(*internet_search_url(engine(Provider::Custom, custom), "q"), "https://e.org/" + std::string(245, 'p'));
}

TEST(InternetSearch, TextFunctions) {
  // The first two characters take one unit each and the emoji two, so a limit of 3 drops it whole
  // and 4 admits it.
  EXPECT_EQ(truncate_utf16("aé😀b", 3), "aé");
  EXPECT_EQ(truncate_utf16("aé😀b", 4), "aé😀");
  EXPECT_EQ(truncate_utf16("abc", 0), "");
  EXPECT_EQ(percent_encode_query("AZaz09-._~ /+%"), "AZaz09-._~%20%2F%2B%25");
}

}  // namespace
}  // namespace pellucor
