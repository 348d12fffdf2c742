/*
 * Converts a shortcut between its stored code, its text, the code a keyboard profile binds and a
 * Qt key event. Text is trimmed and split at "+" into modifier words and a key name, which is
 * looked up in the same catalogue of names that formatting uses, so both directions agree. Display
 * and menu texts build on that plain form and swap only the part after the modifier prefix.
 * Nothing here changes shared state; the white-space helpers return views into the caller's text,
 * which must outlive them.
 */
#include "src/shortcuts.h"

#include <array>

#include "src/commands.h"

namespace pellucor {

namespace {

constexpr std::uint8_t kVkTab = 9;
constexpr std::uint8_t kVkEnter = 13;
constexpr std::uint8_t kVkSpace = 32;
constexpr std::uint8_t kVkLeft = 37;
constexpr std::uint8_t kVkUp = 38;
constexpr std::uint8_t kVkRight = 39;
constexpr std::uint8_t kVkDown = 40;
constexpr std::uint8_t kVkF1 = 112;
constexpr std::uint8_t kVkF2 = 113;
constexpr std::uint8_t kVkF3 = 114;

bool is_digit_key(std::uint8_t k) { return k >= '0' && k <= '9'; }
bool is_letter_key(std::uint8_t k) { return k >= 'A' && k <= 'Z'; }

// Decodes one UTF-8 code point at `i` (advancing it); invalid bytes decode
// as themselves so that they are never taken for white space.
char32_t decode_at(std::string_view s, std::size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
  // A sequence that would run past the end is taken as one byte, so the loop below never reads
  // outside the text. The caller must pass an index inside it.
  if (len == 1 || i + len > s.size()) {
    ++i;
    return b;
  }
  // Keeps the payload bits of the lead byte: 5, 4 or 3 for lengths 2, 3 and 4. The bytes C2 A0
  // give 2, then 2 * 64 + 0x20 = 0xA0, the no-break space.
  char32_t cp = b & (0x7F >> len);
  for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += len;
  return cp;
}

bool is_unicode_space(char32_t c) {
  return (c >= 9 && c <= 13) || c == 32 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

std::string_view trim_unicode_space(std::string_view s) {
  // Leading.
  while (!s.empty()) {
    std::size_t i = 0;
    if (!is_unicode_space(decode_at(s, i))) break;
    s.remove_prefix(i);
  }
  // Trailing: step back to the start of the last code point.
  while (!s.empty()) {
    // The walk back passes at most three continuation bytes, the most a UTF-8 code point has. For
    // the ideographic space E3 80 80 it goes from the last byte to E3.
    std::size_t start = s.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80 && s.size() - start < 4) --start;
    std::size_t i = start;
    // The decoded code point must also end exactly at the end of the text; otherwise the bytes
    // removed below would not be the character that was tested.
    if (!is_unicode_space(decode_at(s, i)) || i != s.size()) break;
    s.remove_suffix(s.size() - start);
  }
  return s;
}

std::vector<std::string_view> split_at_unicode_space(std::string_view s) {
  std::vector<std::string_view> words;
  // While `start` is npos the scan is between words, which is why runs of white space and white
  // space at either end yield no empty words.
  std::size_t start = std::string_view::npos, i = 0;
  while (i < s.size()) {
    std::size_t at = i;
    bool space = is_unicode_space(decode_at(s, i));
    if (space && start != std::string_view::npos) {
      words.push_back(s.substr(start, at - start));
      start = std::string_view::npos;
    } else if (!space && start == std::string_view::npos) {
      start = at;
    }
  }
  if (start != std::string_view::npos) words.push_back(s.substr(start));
  return words;
}

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

ShortcutCode modifier_bit(std::string_view word) {
  // Lengths are in bytes: "alt" and "⌘" take 3, "mayús" 6 and "control" 7. The word must already
  // be in ASCII lower case, and 0 means that it is no modifier.
  if (word.size() < 3 || word.size() > 7) return 0;
  if (word == "ctrl" || word == "control") return kShortcutCtrl;
  if (word == "alt" || word == "option") return kShortcutAlt;
  if (word == "shift" || word == "mayús") return kShortcutShift;
  if (word == "cmd" || word == "⌘") return kShortcutMeta;
  return 0;
}

Failure unknown_shortcut() {
  return failure_es("Atajo desconocido. Ejemplo Ctrl+Shift+F");
}

}  // namespace

std::string_view key_name(std::uint8_t key) {
  const auto& names = commands_catalogue().key_names;
  auto it = names.find(key);
  return it == names.end() ? std::string_view() : std::string_view(it->second);
}

std::string shortcut_modifier_prefix(ShortcutCode code) {
  std::string out;
  if (code & kShortcutCtrl) out += "Ctrl+";
  if (code & kShortcutMeta) out += "⌘+";
  if (code & kShortcutAlt) out += "Alt+";
  if (code & kShortcutShift) out += "Shift+";
  return out;
}

std::string format_shortcut(ShortcutCode code) {
  std::string out = shortcut_modifier_prefix(code);
  auto key = static_cast<std::uint8_t>(code & 0xFF);
  const auto& names = commands_catalogue().key_names;
  auto it = names.find(key);
  if (it != names.end())
    out += it->second;
  else
    out += "VK" + std::to_string(key);
  return out;
}

Result<ShortcutCode> parse_shortcut_text(std::string_view text,
                                         const std::map<std::uint16_t, std::string>& key_names) {
  std::string lowered(trim_unicode_space(text));
  // Only ASCII letters change, so the bytes of "ú" and "⌘" stay intact for the comparison in
  // modifier_bit.
  for (char& c : lowered) c = ascii_lower(c);
  std::string_view rest = lowered;
  ShortcutCode mods = 0;
  while (true) {
    std::size_t plus = rest.find('+');
    if (plus == std::string_view::npos) break;
    ShortcutCode bit = modifier_bit(rest.substr(0, plus));
    // Stopping at the first part that is no modifier lets a key name contain "+" itself: "ctrl++"
    // leaves "+" as the key. White space inside is not removed, so "Ctrl + F" stops at "ctrl " and
    // fails.
    if (bit == 0) break;
    mods |= bit;
    rest.remove_prefix(plus + 1);
  }
  if (rest.empty()) return unknown_shortcut();
  for (const auto& [code, name] : key_names) {
    // Code 0 stands for no key and must not be matched by its name. If two keys share a name, the
    // lower code wins, since the map is walked in ascending order.
    if (code != 0 && equal_ignoring_ascii_case(rest, name)) return static_cast<ShortcutCode>(mods | code);
  }
  return unknown_shortcut();
}

Result<ShortcutCode> parse_shortcut_text(std::string_view text) {
  return parse_shortcut_text(text, commands_catalogue().key_names);
}

// The first rule that applies decides, so the order of the tests matters. The result is for
// binding only and is not fed back into the stored code.
ShortcutCode effective_shortcut_code(Profile profile, ShortcutCode c) {
  const std::uint8_t k = c & 0xFF;
  const bool ctrl = c & kShortcutCtrl, alt = c & kShortcutAlt, shift = c & kShortcutShift;
  // 1.
  if (profile == Profile::Windows || (c & kShortcutMeta)) return c;
  // 2. Ctrl+Space, Ctrl+Alt+Space, Ctrl+Shift+Space.
  if (c == 0x120) return 0x75;
  if (c == 0x320) return 0x78;
  if (c == 0x520) return 0x475;
  // 3. Alt without Ctrl.
  if (alt && !ctrl) {
    // Alt+Shift+1 (0x631) becomes Ctrl+Alt+Shift+1 (0x731). This must precede the next test, which
    // takes digits too.
    if (is_digit_key(k) && shift) return static_cast<ShortcutCode>(0x700 | k);
    // Drops Alt, keeps Shift and adds Ctrl and ⌘: Alt+A, 0x241, becomes 0x941, and Alt+Shift+A,
    // 0x641, becomes 0xD41.
    if (is_digit_key(k) || is_letter_key(k)) return static_cast<ShortcutCode>((c & 0x4FF) | 0x900);
    return c;
  }
  // 4. Ctrl+F3 takes the place of Alt+F3.
  if (c == 0x172) return 0x272;
  // 5. Command profile: Ctrl becomes ⌘ except for a few system-like keys.
  if (profile == Profile::Command && ctrl) {
    const ShortcutCode mods = c & kShortcutModifiers;
    if (k == kVkTab) return c;
    if (mods == (kShortcutCtrl | kShortcutShift) && ((k >= '1' && k <= '5') || k == 'Q')) return c;
    if (mods == kShortcutCtrl && (k == 'H' || k == 'M' || k == 'Q')) return c;
    // Adding 0x700 moves the Ctrl bit 0x100 to the ⌘ bit 0x800 and leaves Alt and Shift alone:
    // Ctrl+F, 0x146, becomes 0x846. It relies on Ctrl being set and ⌘ clear, which the earlier
    // returns ensure.
    return static_cast<ShortcutCode>(c + 0x700);
  }
  // 6.
  if (!(ctrl && !alt)) return c;
  // 7. Classic profile, Ctrl without Alt.
  if ((k == kVkLeft || k == kVkRight) && !shift) return static_cast<ShortcutCode>(c + 0x100);
  if (k == kVkLeft || k == kVkUp || k == kVkRight || k == kVkDown) return static_cast<ShortcutCode>(c + 0x700);
  if (k == kVkF2 || k == kVkF3) return static_cast<ShortcutCode>(c + 0x100);
  return c;
}

std::string shortcut_display_text(ShortcutCode code, const KeyChoices* layout) {
  const std::uint8_t k = code & 0xFF;
  if (layout && k >= 0xB8 && k <= 0xF5) {
    auto it = layout->layout_names.find(k);
    if (it != layout->layout_names.end() && !it->second.empty()) {
      std::size_t i = 0;
      char32_t cp = decode_at(it->second, i);
      // Control characters (C0, DEL and C1) would show as nothing, so such a key falls back to its
      // catalogue name. Only the first code point of the layout's name is tested.
      if (cp > 31 && !(cp >= 128 && cp <= 159) && cp != 127) return shortcut_modifier_prefix(code) + it->second;
    }
  }
  return format_shortcut(code);
}

std::vector<std::string> shortcut_menu_texts(const std::vector<ShortcutCode>& codes, std::size_t count,
                                             const KeyChoices* layout) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < codes.size() && i < count; ++i) {
    const ShortcutCode code = codes[i];
    const std::uint8_t k = code & 0xFF;
    std::string text = shortcut_display_text(code, layout);
    std::string_view from, to;
    if (k == 32) from = "Space", to = "Spacebar";
    else if (k == 33) from = "PageUp", to = "Page up";
    else if (k == 34) from = "PageDown", to = "Page down";
    else if (k == 46) from = "Delete", to = "DEL";
    else if (k >= 96 && k <= 105) from = "Num", to = "Numpad ";
    else if (k >= 106 && k <= 111) from = "Num", to = "Num ";
    if (!from.empty()) {
      // The key name closes the text; the modifier prefix never holds it.
      std::size_t at = shortcut_modifier_prefix(code).size();
      // The spelling changes only if the key part really starts with `from`, so a layout character
      // or a "VK" fallback stays. A key named "Num0" would read "Numpad 0".
      if (text.compare(at, from.size(), from) == 0) text.replace(at, from.size(), to);
    }
    out.push_back(std::move(text));
  }
  return out;
}

// --- Qt key events -------------------------------------------------------

std::uint8_t virtual_key_from_qt(int qt_key, unsigned qt_modifiers) {
  const bool keypad = qt_modifiers & kQtKeypadModifier;
  const bool shift = qt_modifiers & kQtShiftModifier;
  // Keypad keys are tested first because Qt gives them the same key values as the main block: "+"
  // is 107 here but 187 below. Keys not listed, such as keypad Enter, go on to the general table.
  if (keypad) {
    if (qt_key >= '0' && qt_key <= '9') return static_cast<std::uint8_t>(96 + (qt_key - '0'));
    switch (qt_key) {
      case '*': return 106;
      case '+': return 107;
      case ',': return 108;
      case '-': return 109;
      case '.': return 110;
      case '/': return 111;
      default: break;
    }
  }
  if (qt_key >= 'A' && qt_key <= 'Z') return static_cast<std::uint8_t>(qt_key);
  if (qt_key >= 'a' && qt_key <= 'z') return static_cast<std::uint8_t>(qt_key - 'a' + 'A');
  if (qt_key >= '0' && qt_key <= '9') return static_cast<std::uint8_t>(qt_key);
  // Function keys F1 (0x01000030) to F24.
  if (qt_key >= 0x01000030 && qt_key < 0x01000030 + 24) return static_cast<std::uint8_t>(kVkF1 + (qt_key - 0x01000030));
  switch (qt_key) {
    case 0x20: return kVkSpace;
    // Shifted digits of the US layout give their digit key.
    case '!': return '1';
    case '@': return '2';
    case '#': return '3';
    case '$': return '4';
    case '%': return '5';
    case '^': return '6';
    case '&': return '7';
    case '*': return '8';
    case '(': return '9';
    case ')': return '0';
    // Punctuation keys (US layout names of the virtual keys).
    case ';': case ':': return 186;
    case '=': case '+': return 187;
    case ',': return 188;
    case '<': return shift ? 188 : 226;
    case '-': case '_': return 189;
    case '.': case '>': return 190;
    case '/': case '?': return 191;
    case '`': case '~': return 192;
    case '[': case '{': return 219;
    case '\\': case '|': return 220;
    case ']': case '}': return 221;
    case '\'': case '"': return 222;
    case 0x01000000: return 27;        // Escape
    case 0x01000001: return kVkTab;    // Tab
    case 0x01000002: return kVkTab;    // Backtab (Shift+Tab)
    case 0x01000003: return 8;         // Backspace
    case 0x01000004: return kVkEnter;  // Return
    case 0x01000005: return kVkEnter;  // Enter (keypad)
    case 0x01000006: return 45;        // Insert
    case 0x01000007: return 46;        // Delete
    case 0x01000008: return 0x13;      // Pause
    case 0x01000009: return 0x2C;      // Print screen
    case 0x0100000b: return 0x0C;      // Clear
    case 0x01000010: return 36;        // Home
    case 0x01000011: return 35;        // End
    case 0x01000012: return kVkLeft;
    case 0x01000013: return kVkUp;
    case 0x01000014: return kVkRight;
    case 0x01000015: return kVkDown;
    case 0x01000016: return 33;        // PageUp
    case 0x01000017: return 34;        // PageDown
    case 0x01000025: return 0x90;      // NumLock
    case 0x01000026: return 0x91;      // ScrollLock
    case 0x01000055: return 0x5D;      // Menu
    default: return 0;
  }
}

ShortcutCode shortcut_from_qt(int qt_key, unsigned qt_modifiers) {
  const std::uint8_t vk = virtual_key_from_qt(qt_key, qt_modifiers);
  // Returns before the modifiers are added, so that pressing Ctrl alone gives 0 and not a code
  // with modifier bits and no key.
  if (vk == 0) return 0;
  ShortcutCode code = vk;
  if (qt_modifiers & kQtControlModifier) code |= kShortcutCtrl;
  if (qt_modifiers & kQtAltModifier) code |= kShortcutAlt;
  // Backtab is itself Shift+Tab and maps to the plain Tab key, so Shift is set even when the event
  // does not report it.
  if ((qt_modifiers & kQtShiftModifier) || qt_key == 0x01000002) code |= kShortcutShift;
  if (qt_modifiers & kQtMetaModifier) code |= kShortcutMeta;
  return code;
}

}  // namespace pellucor
