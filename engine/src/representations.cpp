/*
 * Tells the editor what to draw in place of line ends, invisible characters and control
 * characters. Two tables pair code points with short names, and small helpers turn a character,
 * text or colour into message arguments. One function walks line ends, then each table, sending
 * for each character a text where one is wanted, then a colour, then an appearance. That order
 * matters, because the editor attaches colour and appearance to a representation that already
 * exists.
 */
#include "engine/src/representations.h"

#include <array>
#include <cstdio>
#include <string>

#include "Scintilla.h"
#include "engine/src/messages.h"
#include "src/utf8.h"

namespace pellucor {

namespace {

struct Named {
  char32_t code;
  const char* abbreviation;
};

// Invisible and formatting characters.
constexpr std::array<Named, 49> invisible{{
    {0x00A0, "NBSP"},  {0x00AD, "SHY"},   {0x061C, "ALM"},   {0x070F, "SAM"},   {0x1680, "OSPM"},
    {0x180E, "MVS"},   {0x2000, "NQSP"},  {0x2001, "MQSP"},  {0x2002, "ENSP"},  {0x2003, "EMSP"},
    {0x2004, "3/MSP"}, {0x2005, "4/MSP"}, {0x2006, "6/MSP"}, {0x2007, "FSP"},   {0x2008, "PSP"},
    {0x2009, "THSP"},  {0x200A, "HSP"},   {0x200B, "ZWSP"},  {0x200C, "ZWNJ"},  {0x200D, "ZWJ"},
    {0x200E, "LRM"},   {0x200F, "RLM"},   {0x202A, "LRE"},   {0x202B, "RLE"},   {0x202C, "PDF"},
    {0x202D, "LRO"},   {0x202E, "RLO"},   {0x202F, "NNBSP"}, {0x205F, "MMSP"},  {0x2060, "WJ"},
    {0x2061, "(FA)"},  {0x2062, "(IT)"},  {0x2063, "(IS)"},  {0x2064, "(IP)"},  {0x2066, "LRI"},
    {0x2067, "RLI"},   {0x2068, "FSI"},   {0x2069, "PDI"},   {0x206A, "ISS"},   {0x206B, "ASS"},
    {0x206C, "IAFS"},  {0x206D, "AAFS"},  {0x206E, "NADS"},  {0x206F, "NODS"},  {0x3000, "IDSP"},
    {0xFEFF, "ZWNBSP"}, {0xFFF9, "IAA"},  {0xFFFA, "IAS"},   {0xFFFB, "IAT"},
}};

// Control characters (tab, line feed and carriage return excepted).
constexpr std::array<Named, 64> controls_table{{
    {0x00, "NUL"}, {0x01, "SOH"}, {0x02, "STX"}, {0x03, "ETX"}, {0x04, "EOT"}, {0x05, "ENQ"}, {0x06, "ACK"},
    {0x07, "BEL"}, {0x08, "BS"},  {0x0B, "VT"},  {0x0C, "FF"},  {0x0E, "SO"},  {0x0F, "SI"},  {0x10, "DLE"},
    {0x11, "DC1"}, {0x12, "DC2"}, {0x13, "DC3"}, {0x14, "DC4"}, {0x15, "NAK"}, {0x16, "SYN"}, {0x17, "ETB"},
    {0x18, "CAN"}, {0x19, "EM"},  {0x1A, "SUB"}, {0x1B, "ESC"}, {0x1C, "FS"},  {0x1D, "GS"},  {0x1E, "RS"},
    {0x1F, "US"},  {0x7F, "DEL"}, {0x80, "PAD"}, {0x81, "HOP"}, {0x82, "BPH"}, {0x83, "NBH"}, {0x84, "IND"},
    {0x86, "SSA"}, {0x87, "ESA"}, {0x88, "HTS"}, {0x89, "HTJ"}, {0x8A, "VTS"}, {0x8B, "PLD"}, {0x8C, "PLU"},
    {0x8D, "RI"},  {0x8E, "SS2"}, {0x8F, "SS3"}, {0x90, "DCS"}, {0x91, "PU1"}, {0x92, "PU2"}, {0x93, "STS"},
    {0x94, "CCH"}, {0x95, "MW"},  {0x96, "SPA"}, {0x97, "EPA"}, {0x98, "SOS"}, {0x99, "SGCI"}, {0x9A, "SCI"},
    {0x9B, "CSI"}, {0x9C, "ST"},  {0x9D, "OSC"}, {0x9E, "PM"},  {0x9F, "APC"}, {0x85, "NEL"}, {0x2028, "LS"},
    {0x2029, "PS"},
}};

// Pads to at least four hex digits, so 0xA0 gives "U+00A0" and 0xFEFF gives "U+FEFF". Even eight
// digits would fit the buffer with the terminator.
std::string code_form(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

// The top byte is full alpha and the rest is in the editor's byte order: 0x112233 becomes
// 0xFF332211.
intptr_t opaque(uint32_t rgb) { return static_cast<intptr_t>(0xFF000000u | swap_rgb(rgb)); }

// The character's UTF-8 name as the editor wants it. U+0000 is named by an
// empty text, which the editor reads as the NUL byte.
uintptr_t key(const std::string& s) { return reinterpret_cast<uintptr_t>(s.c_str()); }

void represent(ViewId view, const std::string& ch, const std::string& text) {
  send_message(view, SCI_SETREPRESENTATION, key(ch), reinterpret_cast<intptr_t>(text.c_str()));
}

void appearance(ViewId view, const std::string& ch, intptr_t value) {
  send_message(view, SCI_SETREPRESENTATIONAPPEARANCE, key(ch), value);
}

void colour(ViewId view, const std::string& ch, uint32_t rgb) {
  send_message(view, SCI_SETREPRESENTATIONCOLOUR, key(ch), opaque(rgb));
}

}  // namespace

// Every listed character is set or cleared on each call, so a call with new settings replaces what
// the last one left.
void apply_representations(ViewId view, bool npc, bool controls, bool npc_hex, bool include_controls,
                           const ViewLook& look) {
  constexpr std::array<intptr_t, 4> eol_appearances{SC_REPRESENTATION_PLAIN, SC_REPRESENTATION_BLOB,
                                                    SC_REPRESENTATION_COLOUR,
                                                    SC_REPRESENTATION_COLOUR | SC_REPRESENTATION_BLOB};
  // Modes 0 to 3 index the array, so 2 gives colour without a box; a larger mode falls back to the
  // box alone.
  const intptr_t eol_appearance = look.eol_mode < 4 ? eol_appearances[look.eol_mode] : SC_REPRESENTATION_BLOB;
  // Only colour and appearance change here; the texts shown for the line ends are left as they
  // are. Appearance follows colour so that it decides whether the colour is used.
  for (const std::string ch : {"\r", "\n"}) {
    colour(view, ch, look.eol_color);
    appearance(view, ch, eol_appearance);
  }
  for (const Named& n : invisible) {
    const std::string ch = utf8_of(n.code);
    // Clearing hands the character back to the font, which normally draws little or nothing for
    // it.
    if (!npc) {
      send_message(view, SCI_CLEARREPRESENTATION, key(ch));
      continue;
    }
    // Identity wins over the code form, and that over the abbreviation: U+200B gives itself,
    // "U+200B" or "ZWSP". Identity still gets the box, so the character's place can be seen.
    represent(view, ch, look.npc_identity ? ch : npc_hex ? code_form(n.code) : n.abbreviation);
    if (look.npc_color) {
      colour(view, ch, look.control_color);
      appearance(view, ch, SC_REPRESENTATION_COLOUR | SC_REPRESENTATION_BLOB);
    } else {
      appearance(view, ch, SC_REPRESENTATION_BLOB);
    }
  }
  // Identity also needs the control characters to be shown; otherwise it would override the hiding
  // text chosen below.
  const bool identity = controls && look.npc_identity && include_controls;
  const bool hex = npc_hex && include_controls;
  const bool coloured = look.npc_color && include_controls;
  for (const Named& n : controls_table) {
    const std::string ch = utf8_of(n.code);
    // Hidden control characters are not cleared but drawn as a zero-width space (these three bytes
    // are U+200B), so they take no visible room. When shown, 0x1B reads "U+001B" with the code
    // form reaching controls, else "ESC".
    const std::string text = !controls ? "\xE2\x80\x8B" : hex ? code_form(n.code) : n.abbreviation;
    represent(view, ch, identity ? ch : text);
    if (coloured) colour(view, ch, look.control_color);
    // Hidden ones are plain, as a box would show even around an empty-looking text; this also
    // overrides a colour sent just before.
    appearance(view, ch, !controls ? SC_REPRESENTATION_PLAIN : coloured ? SC_REPRESENTATION_COLOUR | SC_REPRESENTATION_BLOB : SC_REPRESENTATION_BLOB);
  }
}

}  // namespace pellucor
