// Shortcut codes: a virtual-key code in the low byte plus modifier bits.
//
// Every shortcut of the system (default keys of the commands table, user
// overrides, keys of macros and Run commands, the shortcut mapper) is one
// ShortcutCode, stored as the user defined it. The keyboard profile decides
// the code that is actually bound (effective_shortcut_code). The text form
// ("Ctrl+Shift+F") is what users read and type.
//
// The window layer turns Qt key events into codes with shortcut_from_qt: a
// fixed table from Qt::Key values (plain integers here, no Qt types) to the
// virtual-key codes; Meta is the fourth modifier, shown "⌘".
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "src/result.h"

namespace pellucor {

using ShortcutCode = std::uint16_t;

inline constexpr ShortcutCode kShortcutCtrl = 0x100;
inline constexpr ShortcutCode kShortcutAlt = 0x200;
inline constexpr ShortcutCode kShortcutShift = 0x400;
inline constexpr ShortcutCode kShortcutMeta = 0x800;  // the fourth modifier, "⌘"
inline constexpr ShortcutCode kShortcutModifiers = 0xF00;

// Keyboard profile (settings key `profile`), numbered as stored.
enum class Profile : std::uint8_t { Windows = 0, Classic = 1, Command = 2 };

// Names of layout-dependent keys under the current keyboard layout, keyed by
// virtual-key code (built by the window layer; see build_key_choices).
struct KeyChoices {
  std::vector<std::uint8_t> keys;                     // codes offered in the key list
  std::map<std::uint8_t, std::string> layout_names;  // key byte -> character the layout gives
};

// The text without Unicode white space at either end.
std::string_view trim_unicode_space(std::string_view text);
// The words of a text separated by runs of Unicode white space.
std::vector<std::string_view> split_at_unicode_space(std::string_view text);

// The name of a key byte from the commands table's key names; empty when the
// key has no name (and for key 0).
std::string_view key_name(std::uint8_t key);

// "Ctrl+", "⌘+", "Alt+", "Shift+" for the set bits, always in that order.
std::string shortcut_modifier_prefix(ShortcutCode code);

// Text form: modifier prefix plus the key name, or "VK<n>" for a key byte
// without a name. Never fails.
std::string format_shortcut(ShortcutCode code);

// Parses "Ctrl+Shift+F" (letters in any case, modifier words "ctrl",
// "control", "alt", "option", "shift", "mayús", "cmd", "⌘"). A key alone is
// accepted. Fails with "Atajo desconocido. Ejemplo Ctrl+Shift+F".
Result<ShortcutCode> parse_shortcut_text(std::string_view text);
// The same against a given key-name table (used while the commands table
// itself is being read).
Result<ShortcutCode> parse_shortcut_text(std::string_view text,
                                         const std::map<std::uint16_t, std::string>& key_names);

// The code bound under a keyboard profile for a stored code. Pure.
ShortcutCode effective_shortcut_code(Profile profile, ShortcutCode code);

// Texts shown beside menu items for at most the first `count` codes: the
// text form (with the layout's character for punctuation keys 0xB8-0xF5 when
// `layout` names one), with the menu spellings "Spacebar", "Page up",
// "Page down", "DEL", "Numpad 0".., "Num +"...
std::vector<std::string> shortcut_menu_texts(const std::vector<ShortcutCode>& codes, std::size_t count,
                                             const KeyChoices* layout = nullptr);

// The display form of one code: the text form, except that a punctuation key
// (0xB8-0xF5) whose layout character is printable shows that character.
std::string shortcut_display_text(ShortcutCode code, const KeyChoices* layout);

// --- Qt key events -------------------------------------------------------
// Qt::KeyboardModifier values.
inline constexpr unsigned kQtShiftModifier = 0x02000000;
inline constexpr unsigned kQtControlModifier = 0x04000000;
inline constexpr unsigned kQtAltModifier = 0x08000000;
inline constexpr unsigned kQtMetaModifier = 0x10000000;
inline constexpr unsigned kQtKeypadModifier = 0x20000000;

// The virtual-key code of a Qt::Key value, 0 for keys that have none
// (modifier keys alone, unknown keys). With Qt::KeypadModifier in
// `qt_modifiers` keypad digits and operators get their Num codes; punctuation
// follows the US layout (shifted symbols give their unshifted key; "<"
// without Shift is the extra key of ISO keyboards).
std::uint8_t virtual_key_from_qt(int qt_key, unsigned qt_modifiers);

// A whole key event as a shortcut code: the virtual key plus Ctrl, Alt,
// Shift and Meta (as ⌘) from the Qt modifier bits. 0 when the key has no
// virtual-key code.
ShortcutCode shortcut_from_qt(int qt_key, unsigned qt_modifiers);

}  // namespace pellucor
