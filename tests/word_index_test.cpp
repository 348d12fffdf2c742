// The word index of completion: the words it finds, the candidates it offers
// for a prefix, and that following insertions and deletions from the bytes
// around them gives the index a fresh scan of the new text would give.
#include "src/word_index.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace pellucor {
namespace {

std::set<std::string> candidates(const WordIndex& index, std::string_view prefix, bool ignore_case,
                                 size_t limit = 1600) {
  std::set<std::string> out;
  index_candidates(index, prefix, ignore_case, limit, out);
  return out;
}

// Applies an edit to the text and to the index as the window reports it.
void edit(std::string& text, WordIndex& index, size_t position, size_t removed, const std::string& inserted) {
  auto before = [&] {
    const size_t from = position > kWordContext ? position - kWordContext : 0;
    return text.substr(from, position - from);
  };
  if (removed) {
    const std::string gone = text.substr(position, removed);
    text.erase(position, removed);
    apply_text_change(index, before(), gone, text.substr(position, kWordContext), false);
  }
  if (!inserted.empty()) {
    text.insert(position, inserted);
    apply_text_change(index, before(), inserted, text.substr(position + inserted.size(), kWordContext), true);
  }
}

TEST(WordIndex, WordsAndCandidates) {
  const std::u32string none;
  const WordIndex index =
      build_word_index("alpha Alphabet al_pha x1 \xC3\xA9t\xC3\xA9 ALPHA alpha " + std::string(300, 'a'), none);
  EXPECT_EQ(index.counts.at("alpha"), 2u);
  EXPECT_FALSE(index.counts.contains(std::string(300, 'a')));  // 256 bytes or more: never offered
  EXPECT_EQ(candidates(index, "al", false), (std::set<std::string>{"al_pha", "alpha"}));
  EXPECT_EQ(candidates(index, "al", true), (std::set<std::string>{"ALPHA", "Alphabet", "al_pha", "alpha"}));
  EXPECT_EQ(candidates(index, "alpha", true), (std::set<std::string>{"Alphabet"}));  // longer than the prefix
  EXPECT_EQ(candidates(index, "\xC3\x89", true), (std::set<std::string>{"\xC3\xA9t\xC3\xA9"}));
  EXPECT_EQ(candidates(index, "al", true, 1).size(), 2u);  // stops once more than the limit
  // Extra word characters join words.
  const WordIndex extra = build_word_index("my-name other", decode_word_characters("-"));
  EXPECT_TRUE(extra.counts.contains("my-name"));
  std::set<std::string> scanned;
  scan_candidates("my-name other mystery", decode_word_characters("-"), "my", false, 1600, scanned);
  EXPECT_EQ(scanned, (std::set<std::string>{"my-name", "mystery"}));
}

TEST(WordIndex, WordBeforeTheCaret) {
  EXPECT_EQ(word_before("x = foo", {}), "foo");
  EXPECT_EQ(word_before("x = ", {}), "");
  EXPECT_EQ(word_before(std::string(10, ' ') + std::string(kWordContext - 10, 'w'), {}),
            std::string(kWordContext - 10, 'w'));
  EXPECT_EQ(word_before(std::string(kWordContext, 'w'), {}), std::nullopt);  // may go on before
}

TEST(WordIndex, ChangesKeepTheIndexAsAFreshScan) {
  const std::u32string none;
  std::string text = "int count = 0;\nfor (item : items) count += item.size();\n";
  WordIndex index = build_word_index(text, none);
  struct Step {
    size_t position, removed;
    std::string inserted;
  };
  const Step steps[] = {
      {4, 0, "er"},         // inside a word: "counter"
      {4, 2, ""},           // and back
      {0, 3, "long"},       // replacing a word at the start
      {text.size(), 0, " tail"},
      {10, 1, ""},          // joining two words
      {6, 0, " "},          // splitting one
      {3, 0, "\xC3\xA9\xC3\xA9"},
  };
  for (const Step& s : steps) {
    edit(text, index, std::min(s.position, text.size()), s.removed, s.inserted);
    const WordIndex fresh = build_word_index(text, none);
    EXPECT_EQ(index.counts, fresh.counts) << text;
    EXPECT_EQ(index.keys, fresh.keys) << text;
  }
}

TEST(WordIndex, RandomEditsAroundLongWordsAndCutCharacters) {
  const std::u32string none;
  std::mt19937 random(7);
  const std::vector<std::string> pieces = {"a", "b", " ", "\xC3\xA9", "\xE2\x82\xAC", "_", "\n", std::string(250, 'z'),
                                           std::string(5, 'q')};
  std::string text;
  for (int i = 0; i < 400; ++i) text += pieces[random() % pieces.size()];
  WordIndex index = build_word_index(text, none);
  for (int round = 0; round < 300; ++round) {
    // Edits at character boundaries, as the editor makes them.
    auto boundary = [&](size_t pos) {
      while (pos > 0 && pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) --pos;
      return pos;
    };
    const size_t position = boundary(random() % (text.size() + 1));
    size_t end = boundary(std::min(text.size(), position + random() % 8));
    if (end < position) end = position;
    std::string inserted;
    for (size_t n = random() % 3; n > 0; --n) inserted += pieces[random() % pieces.size()];
    edit(text, index, position, end - position, inserted);
    const WordIndex fresh = build_word_index(text, none);
    ASSERT_EQ(index.counts, fresh.counts) << "round " << round;
    ASSERT_EQ(index.keys, fresh.keys) << "round " << round;
  }
}

}  // namespace
}  // namespace pellucor
