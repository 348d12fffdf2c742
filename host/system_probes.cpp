// The desktop's accent colour, its fonts and the characters of the keyboard
// layout, as the logic asks for them.
#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <set>

#include "host/host.h"
#include "host/keyboard_layout.h"
#include "host/main_window.h"
#include "src/desktop/window/icons.h"

namespace pellucor::host {
namespace {

// The keys of the punctuation codes at their US positions, as X key codes
// (evdev code + 8), and the character each gives on a US layout, the answer
// when the display describes no keyboard.
struct PunctuationKey {
  uint32_t code;
  unsigned keycode;
  char us;
};
constexpr PunctuationKey kPunctuation[] = {
    {0xBA, 47, ';'}, {0xBB, 21, '='}, {0xBC, 59, ','}, {0xBD, 20, '-'}, {0xBE, 60, '.'},  {0xBF, 61, '/'},
    {0xC0, 49, '`'}, {0xDB, 34, '['}, {0xDC, 51, '\\'}, {0xDD, 35, ']'}, {0xDE, 48, '\''}, {0xE2, 94, '<'},
};

}  // namespace

uint32_t get_accent_colour(bool dark) {
  if (!qApp) return dark ? 0x4CC2FF : 0x0078D4;
  const QColor highlight = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
  if (!highlight.isValid()) return dark ? 0x4CC2FF : 0x0078D4;
  return accent_for_interface(highlight.rgb() & 0xFFFFFF, dark);
}

const char* enum_font_families() {
  std::set<QString> names;
  for (const QString& family : QFontDatabase::families())
    if (!family.startsWith('@')) names.insert(family);
  QString text;
  for (const QString& name : names) text += name + '\n';
  return return_host_text(text);
}

uint32_t map_virtual_key(uint32_t key) {
  for (const PunctuationKey& k : kPunctuation) {
    if (k.code != key) continue;
    if (const uint32_t c = layout_character(k.keycode)) return c;
    return static_cast<uint32_t>(k.us);
  }
  return 0;
}

}  // namespace pellucor::host
