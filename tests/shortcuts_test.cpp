// Shortcut codes: text form, parsing, the keyboard-profile translation, menu
// texts and the Qt key table.
#include "src/shortcuts.h"

#include <gtest/gtest.h>

using namespace pellucor;

namespace {

// A refused text becomes 0xFFFF, so one table column can hold both expected codes and expected
// refusals. kFailed below names the same value.
ShortcutCode parse(std::string_view text) {
  auto r = parse_shortcut_text(text);
  return r.ok() ? *r : 0xFFFF;
}

constexpr ShortcutCode kFailed = 0xFFFF;

}  // namespace

// In 0x546 the low byte 0x46 is F, 0x100 is Ctrl and 0x400 is Shift; 0x200 is Alt and 0x800 is ⌘.
// The written order is Ctrl, ⌘, Alt, Shift. A key without a name appears as VK and its decimal
// number, 0xA5 as VK165, and a code without a key ends in a bare plus.
TEST(ShortcutText, FormatsModifiersInFixedOrder) {
  struct Case { ShortcutCode code; const char* text; };
  const Case cases[] = {
      {0x546, "Ctrl+Shift+F"}, {0x14E, "Ctrl+N"}, {0x270, "Alt+F1"}, {0xC25, "⌘+Shift+Left"},
      {0x500, "Ctrl+Shift+"},  {0xF41, "Ctrl+⌘+Alt+Shift+A"}, {0xA5, "VK165"}, {0x16B, "Ctrl+Num+"},
      {0x2E, "Delete"},        {0x4DE, "Shift+'"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_shortcut(c.code), c.text) << std::hex << c.code;
}

// Parsing is not the full reverse of formatting: VK165 and a modifier without a key are refused.
// White space is trimmed at the two ends only, so blanks around a plus fail. Modifiers combine as
// bits, which makes their order and repeats harmless: Ctrl+Ctrl+F is 0x146, the same as Ctrl+F.
TEST(ShortcutText, ParsesTheDocumentedForms) {
  struct Case { const char* text; ShortcutCode code; };
  const Case cases[] = {
      {"  ctrl+shift+f  ", 0x546},
      {"\xE2\x80\x83" "Ctrl+F\xC2\xA0", 0x146},  // Unicode white space trimmed
      {"Ctrl + Shift + F", kFailed},
      {"Ctrl+", kFailed},
      {"", kFailed},
      {"Ctrl", kFailed},
      {"⌘+Q", 0x851},
      {"Cmd+Q", 0x851},
      {"Mayús+F1", 0x470},
      {"MAYÚS+F1", kFailed},
      {"Ctrl++", kFailed},
      {"Ctrl+Num+", 0x16B},
      {"Shift+Ctrl+F", 0x546},
      {"Ctrl+Ctrl+F", 0x146},
      {"F", 0x46},
      {"control+option+x", 0x358},
      {"ctrl +F", kFailed},
      {"Ctrl+<>", 0x1E2},
      {"Ctrl+VK165", kFailed},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.text), c.code) << c.text;
  auto r = parse_shortcut_text("Ctrl+Nope");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.text(), spanish_only("Atajo desconocido. Ejemplo Ctrl+Shift+F"));
}

// Many rows pair a general rule with its exceptions, so a change in the order in which rules are
// tried shows up here. Under Command, Ctrl+A becomes ⌘+A but Ctrl+H and Ctrl+Tab stay; under both
// non-Windows profiles Alt+F becomes Ctrl+⌘+F but Alt+F4 stays.
TEST(ShortcutProfiles, EffectiveCodesFollowTheRules) {
  struct Case { Profile p; const char* in; const char* out; };
  const Case cases[] = {
      {Profile::Windows, "Ctrl+Space", "Ctrl+Space"},
      {Profile::Classic, "Ctrl+Space", "F6"},
      {Profile::Classic, "Ctrl+Alt+Space", "F9"},
      {Profile::Command, "Ctrl+Shift+Space", "Shift+F6"},
      {Profile::Classic, "⌘+Ctrl+A", "Ctrl+⌘+A"},
      // Command profile.
      {Profile::Command, "Ctrl+H", "Ctrl+H"},
      {Profile::Command, "Ctrl+M", "Ctrl+M"},
      {Profile::Command, "Ctrl+Q", "Ctrl+Q"},
      {Profile::Command, "Ctrl+Tab", "Ctrl+Tab"},
      {Profile::Command, "Ctrl+Shift+Tab", "Ctrl+Shift+Tab"},
      {Profile::Command, "Ctrl+Shift+1", "Ctrl+Shift+1"},
      {Profile::Command, "Ctrl+Shift+Q", "Ctrl+Shift+Q"},
      {Profile::Command, "Ctrl+Shift+6", "⌘+Shift+6"},
      {Profile::Command, "Ctrl+Alt+H", "⌘+Alt+H"},
      {Profile::Command, "Ctrl+A", "⌘+A"},
      {Profile::Command, "Ctrl+C", "⌘+C"},
      {Profile::Command, "Ctrl+Shift+S", "⌘+Shift+S"},
      {Profile::Command, "Ctrl+Alt+X", "⌘+Alt+X"},
      {Profile::Command, "Ctrl+Left", "⌘+Left"},
      {Profile::Command, "Shift+F3", "Shift+F3"},
      // Classic profile.
      {Profile::Classic, "Ctrl+Left", "Alt+Left"},
      {Profile::Classic, "Ctrl+Right", "Alt+Right"},
      {Profile::Classic, "Ctrl+Shift+Left", "⌘+Shift+Left"},
      {Profile::Classic, "Ctrl+Up", "⌘+Up"},
      {Profile::Classic, "Ctrl+F2", "Alt+F2"},
      {Profile::Classic, "Ctrl+Shift+F2", "Alt+Shift+F2"},
      {Profile::Classic, "Ctrl+A", "Ctrl+A"},
      {Profile::Classic, "Ctrl+Alt+Left", "Ctrl+Alt+Left"},
      // Both non-Windows profiles.
      {Profile::Classic, "Ctrl+F3", "Alt+F3"},
      {Profile::Command, "Ctrl+F3", "Alt+F3"},
      {Profile::Classic, "Alt+F", "Ctrl+⌘+F"},
      {Profile::Command, "Alt+F", "Ctrl+⌘+F"},
      {Profile::Classic, "Alt+Shift+F", "Ctrl+⌘+Shift+F"},
      {Profile::Classic, "Alt+1", "Ctrl+⌘+1"},
      {Profile::Classic, "Alt+Shift+1", "Ctrl+Alt+Shift+1"},
      {Profile::Command, "Alt+Shift+1", "Ctrl+Alt+Shift+1"},
      {Profile::Classic, "Alt+F4", "Alt+F4"},
      {Profile::Command, "Alt+F4", "Alt+F4"},
      {Profile::Classic, "F5", "F5"},
  };
  for (const Case& c : cases) {
    ShortcutCode in = parse(c.in);
    // A misspelt row would otherwise send 0xFFFF through the translation and fail with a
    // misleading result. Outcomes are compared as text so that a failure can be read directly.
    ASSERT_NE(in, kFailed) << c.in;
    EXPECT_EQ(format_shortcut(effective_shortcut_code(c.p, in)), c.out)
        << c.in << " under profile " << static_cast<int>(c.p);
  }
}

TEST(ShortcutMenuTexts, UseMenuSpellingsAndTheCount) {
  const std::vector<ShortcutCode> codes = {parse("Ctrl+Space"), parse("Ctrl+PageUp"), parse("Ctrl+PageDown"),
                                           parse("Shift+Delete"), parse("Ctrl+Num0"), parse("Ctrl+Num+"),
                                           parse("Ctrl+N")};
  const std::vector<std::string> expected = {"Ctrl+Spacebar", "Ctrl+Page up", "Ctrl+Page down", "Shift+DEL",
                                             "Ctrl+Numpad 0", "Ctrl+Num +", "Ctrl+N"};
  // The number is an upper limit on the texts returned: 255 exceeds the seven codes and gives them
  // all, 1 gives the first alone and 0 gives an empty list.
  EXPECT_EQ(shortcut_menu_texts(codes, 255), expected);
  EXPECT_EQ(shortcut_menu_texts(codes, 1), std::vector<std::string>{"Ctrl+Spacebar"});
  EXPECT_TRUE(shortcut_menu_texts(codes, 0).empty());

  // Layout names are indexed by the key byte, so 0x1BA takes the name stored under 0xBA and
  // becomes Ctrl+ñ. Key 0xBB has no layout name and keeps its usual one, giving Ctrl+=.
  KeyChoices layout;
  layout.layout_names[0xBA] = "ñ";
  layout.layout_names[0xDE] = "\x01";  // not printable: the key name stays
  EXPECT_EQ(shortcut_menu_texts({0x1BA, 0x1DE, 0x1BB}, 3, &layout),
            (std::vector<std::string>{"Ctrl+ñ", "Ctrl+'", "Ctrl+="}));
}

// Qt reports the character typed, while a shortcut code names the key. With Shift, '!' therefore
// maps to the key 1 and '{' to the key [. The keypad flag decides between keys that type the same
// character: '+' is Num+ with it and the = key without it.
TEST(QtKeys, MapToVirtualKeyCodes) {
  constexpr unsigned ctrl = kQtControlModifier, shift = kQtShiftModifier, alt = kQtAltModifier,
                     meta = kQtMetaModifier, keypad = kQtKeypadModifier;
  struct Case { int key; unsigned mods; const char* text; };
  const Case cases[] = {
      {'F', ctrl | shift, "Ctrl+Shift+F"},
      {'a', ctrl, "Ctrl+A"},
      {'Q', meta, "⌘+Q"},
      {0x01000030, alt, "Alt+F1"},          // F1
      {0x01000047, 0, "F24"},               // F24
      {0x01000001, ctrl, "Ctrl+Tab"},       // Tab
      {0x01000002, ctrl | shift, "Ctrl+Shift+Tab"},  // Backtab
      {0x01000002, ctrl, "Ctrl+Shift+Tab"}, // Backtab always carries Shift
      {0x01000004, 0, "Enter"},             // Return
      {0x01000005, keypad, "Enter"},        // keypad Enter
      {0x01000007, shift, "Shift+Delete"},
      {0x01000016, ctrl, "Ctrl+PageUp"},
      {'5', ctrl | keypad, "Ctrl+Num5"},
      {'+', ctrl | keypad, "Ctrl+Num+"},
      {'/', ctrl | keypad, "Ctrl+Num/"},
      {'+', ctrl | shift, "Ctrl+Shift+="},  // Shift+= on the main block
      {'!', ctrl | shift, "Ctrl+Shift+1"},
      {'{', ctrl | shift, "Ctrl+Shift+["},
      {'\\', ctrl, "Ctrl+\\"},
      {'<', 0, "<>"},
      {' ', ctrl, "Ctrl+Space"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_shortcut(shortcut_from_qt(c.key, c.mods)), c.text) << c.text;
  // The result is 0 as a whole when there is no key to name: the Ctrl bit passed here is dropped
  // too, so the answer is not 0x100.
  EXPECT_EQ(shortcut_from_qt(0x01000021, ctrl), 0);  // Control alone
  EXPECT_EQ(shortcut_from_qt(0x01000023, alt), 0);   // Alt alone
  EXPECT_EQ(shortcut_from_qt(0x01000048, 0), 0);     // F25 has no code
}
