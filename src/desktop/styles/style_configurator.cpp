// The Style Configurator: the theme, the styles browsed by language, the look of each style,
// the user's keywords and extensions, and Save & Close.
#include "src/desktop/styles/style_configurator.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/frame/apply_preferences.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/styles/colour_dialog.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/window/ui_state.h"
#include "src/shortcuts.h"
#include "src/styles.h"
#include "src/themes.h"
#include "src/desktop/dialog_events.h"

namespace pellucor {
namespace {

// Drives one dialog from a StyleConfiguratorState that holds a full copy of the settings. Events
// enter through the registered handler and style_configurator_command, which reads the control
// concerned and changes the copy; preview then swaps the copy into the application state for as
// long as the documents take to restyle. Picking from one of the three lists rebuilds the whole
// dialog through build, so text that exists only in a control has to be kept before that. Saving
// moves the theme choice and the styles back into the settings, while closing drops the copy and
// restyles from the untouched settings.
constexpr int32_t kDialog = kStyleConfiguratorKind;
constexpr int32_t kThemeList = 2307, kLanguageList = 2304, kStyleList = 2305;
constexpr int32_t kDefaultExtensions = 2216, kUserExtensions = 2217, kHeading = 2233;
constexpr int32_t kColourFrame = 2212, kForeground = 2240, kBackground = 2241;
constexpr int32_t kFontFrame = 2213, kFont = 2202, kSize = 2203, kBold = 2204, kItalic = 2205, kUnderline = 2218;
constexpr int32_t kFirstSwitch = 2226, kSwitchCount = 7;
constexpr int32_t kDefaultKeywords = 2220, kUserKeywords = 2222;
constexpr int32_t kReset = 98, kSave = 2301, kCancel = 2, kTransparency = 2303, kOpacity = 2302;
// Counted in code points, not bytes; first_characters applies it to the user's keywords.
constexpr size_t kMaxKeywordCharacters = 65536;
// Compared with the entry's name in build and reset_style, so it has to match the catalogue's
// spelling exactly.
constexpr std::string_view kGlobalOverride = "Global override";

// Null while there is no working state. build, edit_face and the other helpers that dereference
// the result at once rely on their callers having checked it.
StyleConfiguratorState* working(AppState& state) { return state.style_configurator.get(); }

// An index past the end yields the last group instead of reading outside the catalogue. The
// catalogue must hold at least one group, since size() - 1 wraps round on an empty one.
const Group& selected_group(const StyleConfiguratorState& w) {
  const auto& groups = style_catalogue();
  return groups[std::min(w.group, groups.size() - 1)];
}

const Entry& selected_entry(const StyleConfiguratorState& w) {
  const Group& group = selected_group(w);
  return group.items[std::min(w.entry, group.items.size() - 1)];
}

// The global group is recognised by its empty key, not by its position.
bool global_selected(const StyleConfiguratorState& w) { return selected_group(w).key.empty(); }

// The extension boxes belong to the language groups, the embedded JavaScript
// group excepted.
bool has_extensions(const StyleConfiguratorState& w) {
  return !global_selected(w) && selected_group(w).key != "javascript";
}

// Resolved against the copy, so edits not yet saved are included.
Face edited_face(const StyleConfiguratorState& w) {
  return effective_face(style_settings_of(w.copy), selected_group(w), selected_entry(w));
}

void store_face(StyleConfiguratorState& w, const Face& face) {
  // The change is made on a local value and reaches the copy only through keep_style_settings.
  StyleSettings styles = style_settings_of(w.copy);
  set_theme_style_override(styles, selected_group(w).key, selected_entry(w).name, face);
  keep_style_settings(w.copy, styles);
}

std::string theme_key(const StyleConfiguratorState& w) { return active_theme_key(style_settings_of(w.copy)); }

// Each item ends with a line break, the last one too: {"a", "b"} gives "a\nb\n".
std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += item + "\n";
  return out;
}

// The first `limit` code points of UTF-8 text.
std::string first_characters(std::string text, size_t limit) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Continuation bytes (binary 10xxxxxx) are not counted, so the cut can only fall in front of a
    // lead byte and does not split a character. With limit 2, "aéb" has lead bytes at 0, 1 and 3;
    // the third one meets the limit and the text is cut to 3 bytes, "aé".
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters++ == limit) {
      text.resize(i);
      break;
    }
  }
  return text;
}

// The active documents of both panes shown from the working copy.
void preview(AppState& state) {
  StyleConfiguratorState* w = working(state);
  if (!w) return;
  // apply_document_language is given only the application state, so the copy has to stand in its
  // settings during the loop. The second swap must run on every path, otherwise unsaved edits
  // would stay in the real settings; do not add a return between the two.
  std::swap(state.settings, w->copy);
  for (uint32_t pane = 0; pane < 2; ++pane) apply_document_language(state, pane);
  std::swap(state.settings, w->copy);
}

// The imported themes and the theme in force with its darkness and font.
void copy_theme_choice(Settings& to, const Settings& from) {
  // The style overrides are left out on purpose of the callers: saving assigns them separately,
  // and an import must not overwrite the ones being edited in the copy.
  to.themes = from.themes;
  to.active_theme = from.active_theme;
  to.dark = from.dark;
  to.font = from.font;
  to.size = from.size;
}

void mark_modified(StyleConfiguratorState& w) {
  // The flag outlives the control: build reads it to decide whether the new Save button starts
  // enabled.
  w.modified = true;
  host::enable_control(kDialog, kSave, true);
}

// The window transparency of the working copy: while the dialog is not the
// active window, at the chosen opacity held to 35 at the least (150 when not
// set).
void apply_transparency(const StyleConfiguratorState& w) {
  const uint8_t stored = w.copy.styles.opacity;
  // A stored 0 gives 150, 20 gives 35 and 200 stays 200.
  const uint8_t opacity = stored == 0 ? 150 : std::max<uint8_t>(stored, 35);
  host::set_window_alpha(kDialog, w.copy.styles.translucent ? 1 : 0, opacity);
}

// The extension box of the selected group, when it has one, checked and kept.
Status keep_pending_extensions(StyleConfiguratorState& w) {
  // Without a box there is nothing to read, which counts as success. On a refusal
  // store_user_extensions leaves the map alone, so the copy still has the previous list.
  if (!has_extensions(w) || !host::is_dialog_open(kDialog)) return {};
  return store_user_extensions(w.copy.styles.extensions, selected_group(w).key,
                               control_text(kDialog, kUserExtensions));
}

std::vector<std::string> font_list(const Face& face) {
  std::vector<std::string> fonts = font_family_names();
  // Sorting comes first because std::unique drops only neighbouring repeats. Blank names are then
  // removed and a single one is put in front, so index 0 means "not set". Installed B, A, B with a
  // face using Z gives "", A, B, Z.
  std::sort(fonts.begin(), fonts.end());
  fonts.erase(std::unique(fonts.begin(), fonts.end()), fonts.end());
  fonts.erase(std::remove(fonts.begin(), fonts.end(), std::string()), fonts.end());
  fonts.insert(fonts.begin(), std::string());
  if (std::find(fonts.begin(), fonts.end(), face.font) == fonts.end()) fonts.push_back(face.font);
  return fonts;
}

// Draws everything anew from the working state, which must exist. In the state argument of
// add_control, -1 makes a control disabled; other values are its selection, check mark or simply
// 0.
void build(AppState& state, int32_t focus) {
  StyleConfiguratorState& w = *working(state);
  const bool es = state.settings.spanish;
  const auto pick = [es](const char* spanish, const char* english) { return es ? spanish : english; };
  const StyleSettings styles = style_settings_of(w.copy);
  const Group& group = selected_group(w);
  const Entry& entry = selected_entry(w);
  const Face face = edited_face(w);
  const bool global = global_selected(w);
  const bool override_entry = global && entry.name == kGlobalOverride;

  open_dialog(kDialog, pick("Configurador de estilos", "Style Configurator"), 750, 400);
  add_control(kDialog, kLabel, 0, {5, 13, 129, 18}, pick("Seleccionar tema", "Select theme"), 0);
  add_control(kDialog, kDropDown, kThemeList, {143, 9, 191, 25}, joined(theme_names(styles)),
              static_cast<int32_t>(theme_position(styles)));
  add_control(kDialog, kGroupBox, 0, {11, 39, 249, 345}, "", 0);
  add_control(kDialog, kLabel, 0, {30, 55, 210, 18}, pick("Lenguaje", "Language"), 0);
  std::vector<std::string> group_names;
  for (const Group& g : style_catalogue()) group_names.push_back(g.name);
  add_control(kDialog, kDropDown, kLanguageList, {26, 74, 219, 23}, joined(group_names),
              static_cast<int32_t>(w.group));
  add_control(kDialog, kLabel, 0, {30, 101, 211, 17}, pick("Estilo", "Style"), 0);
  std::vector<std::string> entry_names;
  for (const Entry& e : group.items) entry_names.push_back(e.name);
  add_control(kDialog, kListBox, kStyleList, {26, 120, 219, 192}, joined(entry_names), static_cast<int32_t>(w.entry));
  if (has_extensions(w)) {
    add_control(kDialog, kLabel, 0, {29, 328, 105, 18}, pick("Ext. predet.", "Default ext."), 0);
    add_control(kDialog, kLabel, 0, {141, 328, 105, 18}, pick("Ext. usuario", "User ext."), 0);
    add_control(kDialog, kEdit, kDefaultExtensions, {26, 348, 90, 22}, group.extensions, -1);
    add_control(kDialog, kLabel, 0, {121, 349, 19, 19}, "+", 0);
    // Looked up with find because operator[] would add an empty list to the copy merely by drawing
    // the dialog.
    auto user = w.copy.styles.extensions.find(group.key);
    add_control(kDialog, kEdit, kUserExtensions, {140, 348, 104, 22},
                user == w.copy.styles.extensions.end() ? std::string() : user->second, 0);
  }

  add_control(kDialog, kGroupBox, 0, {272, 39, 468, 299}, "", 0);
  add_control(kDialog, kLabel, kHeading, {285, 51, 440, 26}, group.name + " \u00B7 " + entry.name, 0);
  add_control(kDialog, kGroupBox, kColourFrame, {287, 85, 167, 125}, pick("Color", "Colour style"), 0);
  add_control(kDialog, kLabel, 0, {289, 115, 103, 18}, pick("Primer plano", "Foreground"), 0);
  add_control(kDialog, kLabel, 0, {289, 159, 103, 18}, pick("Fondo", "Background"), 0);
  // Element colours that use only one of the two slots leave the other off.
  const bool element = global && entry.id < 32 && !override_entry;
  // Outside those element colours an unset colour shows as empty text on an enabled button, so one
  // can still be picked.
  add_control(kDialog, kColourButton, kForeground, {399, 111, 25, 25}, face.fg ? colour_text(*face.fg) : "",
              element && !face.fg ? -1 : 0);
  add_control(kDialog, kColourButton, kBackground, {399, 155, 25, 25}, face.bg ? colour_text(*face.bg) : "",
              element && !face.bg ? -1 : 0);

  // Font controls are enabled for language styles, for the global override and for global entries
  // with an id of 32 or more. A global entry with id 5 gets -1 unless it is the override entry.
  const int32_t font_state = !global || override_entry || entry.id >= 32 ? 0 : -1;
  add_control(kDialog, kGroupBox, kFontFrame, {468, 85, 257, 125}, pick("Tipo de fuente", "Font style"), 0);
  add_control(kDialog, kLabel, 0, {471, 112, 78, 18}, pick("Fuente", "Font"), 0);
  // The font event delivers only an index, so the list that fills the drop-down must be kept
  // unchanged until the next build.
  w.fonts = font_list(face);
  const auto font_at = std::find(w.fonts.begin(), w.fonts.end(), face.font) - w.fonts.begin();
  add_control(kDialog, kDropDown, kFont, {557, 110, 156, 23}, joined(w.fonts),
              font_state < 0 ? -1 : static_cast<int32_t>(font_at));
  // The -1 took the place of the selection in add_control, so the index is set afterwards; the
  // disabled list still shows the font in force.
  if (font_state < 0) host::set_control_value(kDialog, kFont, std::to_string(font_at).c_str());
  add_control(kDialog, kLabel, 0, {580, 155, 77, 18}, pick("Tamaño", "Size"), 0);
  // The leading line break makes entry 0 blank, for "not set". Sizes 6 to 72 follow as entries 1
  // to 67, so size 10 is entry 5. The kSize event adds the same 5 back, and both places have to
  // change together.
  std::string sizes = "\n";
  for (int s = 6; s <= 72; ++s) sizes += std::to_string(s) + "\n";
  const int32_t size_at = face.size >= 6 && face.size <= 72 ? static_cast<int32_t>(face.size) - 5 : 0;
  add_control(kDialog, kDropDown, kSize, {663, 153, 52, 23}, sizes, font_state < 0 ? -1 : size_at);
  if (font_state < 0) host::set_control_value(kDialog, kSize, std::to_string(size_at).c_str());
  const auto bit = [&](uint8_t b) { return font_state < 0 ? -1 : (face.mask & b) ? 1 : 0; };
  add_control(kDialog, kCheckBox, kBold, {491, 141, 99, 19}, pick("Negrita", "Bold"), bit(1));
  add_control(kDialog, kCheckBox, kItalic, {491, 162, 99, 19}, pick("Cursiva", "Italic"), bit(2));
  add_control(kDialog, kCheckBox, kUnderline, {491, 183, 99, 19}, pick("Subrayado", "Underline"), bit(4));
  // Disabled boxes were created with -1, which says nothing about the check mark, so it is set
  // here.
  if (font_state < 0)
    for (auto [id, b] : {std::pair{kBold, 1}, {kItalic, 2}, {kUnderline, 4}})
      set_control_checked(kDialog, id, (face.mask & b) != 0);

  if (override_entry) {
    static constexpr const char* kSwitches[kSwitchCount][2] = {
        {"Color de texto", "Foreground"}, {"Fondo", "Background"}, {"Fuente", "Font"},   {"Tamaño", "Size"},
        {"Negrita", "Bold"},              {"Cursiva", "Italic"},   {"Subrayado", "Underline"}};
    // The switches are kept per theme; a theme without an entry has all of them off.
    auto mask = w.copy.styles.global_mask.find(theme_key(w));
    const uint8_t switches = mask == w.copy.styles.global_mask.end() ? 0 : mask->second;
    // The table's order is also the bit order. Four switches go in the first column and three in
    // the second: i = 5, Italic, lands at x 508, y 247 and shows bit 5.
    for (int32_t i = 0; i < kSwitchCount; ++i)
      add_check_box(kDialog, kFirstSwitch + i, {291 + 217 * (i / 4), 222 + 25 * (i % 4), 205, 21},
                    pick(kSwitches[i][0], kSwitches[i][1]), (switches >> i) & 1);
  }
  // Only entries with a keyword class get these boxes, which occupy the same area as the override
  // switches.
  if (!entry.cls.empty()) {
    add_control(kDialog, kLabel, 0, {287, 216, 215, 19},
                pick("Palabras clave predeterminadas", "Default keywords"), 0);
    add_control(kDialog, kLabel, 0, {521, 216, 209, 19}, pick("Palabras clave del usuario", "User-defined keywords"),
                0);
    add_control(kDialog, kReadOnlyMultiLine, kDefaultKeywords, {287, 237, 204, 85},
                std::string(default_keywords(group_language(group.key), group.key, entry)), 0);
    add_control(kDialog, kLabel, 0, {499, 271, 17, 19}, "+", 0);
    add_control(kDialog, kMultiLineEdit, kUserKeywords, {521, 237, 204, 85}, face.words, 0);
  }

  add_button(kDialog, kReset, {272, 360, 112, 24}, pick("Restablecer", "Reset style"));
  add_control(kDialog, kDefaultButton, kSave, {391, 360, 111, 24}, pick("Guardar y cerrar", "Save && Close"),
              w.modified ? 0 : -1);
  add_button(kDialog, kCancel, {507, 360, 77, 24}, pick("Cancelar", "Cancel"));
  add_check_box(kDialog, kTransparency, {630, 355, 119, 20}, pick("Transparencia", "Transparency"),
                w.copy.styles.translucent);
  const uint8_t opacity = w.copy.styles.opacity ? w.copy.styles.opacity : 150;
  // The lower end of the range matches the clamp in the kOpacity event and the floor in
  // apply_transparency.
  add_control(kDialog, kTrackBar, kOpacity, {657, 376, 83, 21}, "35 255",
              w.copy.styles.translucent ? opacity : -1);
  if (!w.copy.styles.translucent) host::set_control_value(kDialog, kOpacity, std::to_string(opacity).c_str());
  apply_transparency(w);
  host::show_dialog(kDialog, focus, false);
}

// A change of one field of the selected entry's face.
template <class Change>
void edit_face(AppState& state, Change change) {
  StyleConfiguratorState& w = *working(state);
  // Starts from the complete effective face, so the stored override is given the fields that did
  // not change as well. It must be stored before preview, which draws from the copy.
  Face face = edited_face(w);
  change(face);
  store_face(w, face);
  mark_modified(w);
  preview(state);
}

Status list_changed(AppState& state, int32_t id) {
  StyleConfiguratorState& w = *working(state);
  // Typed extensions live only in their box until this point, and the rebuild below would discard
  // them. If they are refused, the lists, which already show the new choice, are set back to the
  // working state and the user stays with the same group.
  if (Status kept = keep_pending_extensions(w); !kept) {
    set_control(kDialog, kLanguageList, std::to_string(w.group));
    if (id == kThemeList) set_control(kDialog, kThemeList, std::to_string(theme_position(style_settings_of(w.copy))));
    if (id == kStyleList) host::set_list_box_selection(kDialog, kStyleList, static_cast<int32_t>(w.entry));
    return kept;
  }
  const uint64_t chosen = control_number(kDialog, id);
  if (id == kThemeList) {
    StyleSettings styles = style_settings_of(w.copy);
    // Tried on a local value, so a theme that cannot be chosen leaves the copy as it was and only
    // the list has to be put back.
    Status chosen_theme = choose_theme(styles, static_cast<size_t>(chosen));
    if (!chosen_theme) {
      set_control(kDialog, kThemeList, std::to_string(theme_position(style_settings_of(w.copy))));
      return chosen_theme;
    }
    keep_style_settings(w.copy, styles);
    // Setting the flag is enough here: the build below creates the Save button enabled.
    w.modified = true;
    preview(state);
  } else if (id == kLanguageList) {
    w.group = std::min<size_t>(static_cast<size_t>(chosen), style_catalogue().size() - 1);
    // The old index belonged to another group's entries, so the first style is selected.
    w.entry = 0;
  } else {
    w.entry = std::min<size_t>(static_cast<size_t>(chosen), selected_group(w).items.size() - 1);
  }
  // Browsing languages or styles also needs the rebuild, since the extension, keyword and switch
  // controls depend on the selection. Focus returns to the list that was used.
  build(state, id);
  return {};
}

Status reset_style(AppState& state) {
  StyleConfiguratorState& w = *working(state);
  StyleSettings styles = style_settings_of(w.copy);
  // Passing std::nullopt instead of a face takes the override away. The global override entry also
  // loses the current theme's switches.
  set_theme_style_override(styles, selected_group(w).key, selected_entry(w).name, std::nullopt);
  if (global_selected(w) && selected_entry(w).name == kGlobalOverride) styles.global_mask.erase(theme_key(w));
  keep_style_settings(w.copy, styles);
  w.modified = true;
  // Must precede build, which fills the extension box from the copy. A refusal does not stop the
  // reset: the box shows the stored list again and the message is returned at the end.
  Status kept = keep_pending_extensions(w);
  preview(state);
  build(state, kStyleList);
  return kept;
}

Status save_and_close(AppState& state) {
  StyleConfiguratorState& w = *working(state);
  // With nothing modified the event is ignored and the dialog stays open.
  if (!w.modified) return {};
  if (Status kept = keep_pending_extensions(w); !kept) return kept;
  Settings& st = state.settings;
  // Compared before copy_theme_choice overwrites st.dark; afterwards the two would always be
  // equal.
  const bool dark_changed = st.dark != w.copy.dark;
  copy_theme_choice(st, w.copy);
  // Only the theme choice and the styles go back, so other settings changed while the dialog was
  // open are not overwritten by the older copy.
  st.styles = w.copy.styles;
  if (dark_changed) st.palette.follow = false;
  // w refers to the object released here and must not be used below this line.
  state.style_configurator.reset();
  close_colour_dialog(state, kDialog);
  host::close_dialog(kDialog);
  save_settings_now(state);
  apply_preferences(state);
  return {};
}

Status colour_chosen(AppState& state, int32_t id) {
  StyleConfiguratorState& w = *working(state);
  auto chosen = colour_dialog_action(state, id);
  if (!chosen) return chosen.error();
  // An empty answer, or one that arrives with neither colour button pending, changes nothing.
  if (!*chosen || (w.colour_button != kForeground && w.colour_button != kBackground)) return {};
  const uint32_t rgb = **chosen;
  // edit_face does not rebuild the dialog, so the button has to be given its new colour here.
  set_control(kDialog, w.colour_button, colour_text(rgb));
  // Read before colour_button is cleared, since the change below still needs to know which colour
  // was meant.
  const bool foreground = w.colour_button == kForeground;
  w.colour_button = 0;
  edit_face(state, [&](Face& face) { (foreground ? face.fg : face.bg) = rgb; });
  host::show_dialog(kDialog, kStyleList, false);
  return {};
}

}  // namespace

// All pieces are checked before the map is written, so a failure leaves it untouched. For example,
// ".h hpp .h" is stored as "h hpp".
Status store_user_extensions(std::map<std::string, std::string>& extensions, std::string_view group_key,
                             std::string_view text) {
  const std::vector<std::string_view> pieces = split_at_unicode_space(text);
  const auto invalid = [](std::string_view ext) {
    return failure_es("Extensión no válida «" + std::string(ext) + "». Separe las extensiones con espacios.");
  };
  // At most 127 pieces are accepted, counted before repeats are dropped; the message names the
  // 128th.
  if (pieces.size() > 127) return invalid(pieces[127]);
  std::vector<std::string> kept;
  for (std::string_view piece : pieces) {
    while (!piece.empty() && piece.front() == '.') piece.remove_prefix(1);
    // The explicit length 6 keeps the final NUL in the set of refused characters. A piece made
    // only of dots is empty by now and refused, and ".tar.gz" fails on its inner dot.
    if (piece.empty() || piece.size() > 80 || piece.find_first_of(std::string_view("*\\/;.\0", 6)) != piece.npos)
      return invalid(piece);
    for (const Group& other : style_catalogue()) {
      // The group's own lists are skipped, so one of its default extensions may be typed again.
      // The other groups are checked against their defaults and against the user lists in the same
      // map, including ones not saved yet.
      if (other.key == group_key || other.key.empty()) continue;
      auto user = extensions.find(other.key);
      for (std::string_view list : {std::string_view(other.extensions),
                                    user == extensions.end() ? std::string_view() : std::string_view(user->second)})
        for (std::string_view claimed : split_at_unicode_space(list))
          if (claimed == piece)
            return failure_es("«" + std::string(piece) + "» ya está asignada a " + other.name + ".");
    }
    // A repeat is dropped without an error and the first occurrence keeps its place.
    if (std::find(kept.begin(), kept.end(), piece) == kept.end()) kept.emplace_back(piece);
  }
  std::string list;
  for (const std::string& ext : kept) list += (list.empty() ? "" : " ") + ext;
  if (list.empty()) extensions.erase(std::string(group_key));
  else extensions[std::string(group_key)] = list;
  return {};
}

void open_style_configurator(AppState& state) {
  // A state left behind without its dialog is replaced by a fresh copy; with the dialog open, the
  // edits in progress are kept and only redrawn.
  if (!state.style_configurator || !host::is_dialog_open(kDialog)) {
    auto w = std::make_shared<StyleConfiguratorState>();
    // The whole of the settings is copied, not just the styles, because preview swaps the entire
    // object.
    w->copy = state.settings;
    state.style_configurator = std::move(w);
  }
  build(state, kThemeList);
}

void toggle_style_configurator(AppState& state) {
  if (working(state) && host::is_dialog_open(kDialog)) return close_style_configurator(state);
  open_style_configurator(state);
}

void open_style_configurator_after_import(AppState& state) {
  StyleConfiguratorState* w = working(state);
  // Without an open configurator the import is already in the settings that a new copy is made
  // from.
  if (!w || !host::is_dialog_open(kDialog)) return open_style_configurator(state);
  // The import is newer than the copy's theme choice.
  copy_theme_choice(w->copy, state.settings);
  mark_modified(*w);
  preview(state);
  build(state, kThemeList);
}

void show_style_configurator(AppState& state, int32_t focus) {
  if (working(state)) build(state, focus);
}

Status style_configurator_command(AppState& state, int32_t kind, int32_t id) {
  StyleConfiguratorState* w = working(state);
  if (!w) return {};
  // The kind is tested before the id, because ids are only meaningful within their own dialog.
  if (kind == kColourDialogKind) return colour_chosen(state, id);
  if (kind != kDialog) return {};
  switch (id) {
    case kThemeList:
    case kLanguageList:
    case kStyleList:
      return list_changed(state, id);
    case kFont: {
      const size_t at = static_cast<size_t>(control_number(kDialog, kFont));
      // An index outside the list becomes the empty name, which means no font set.
      const std::string font = at < w->fonts.size() ? w->fonts[at] : std::string();
      edit_face(state, [&](Face& face) { face.font = font; });
      return {};
    }
    case kSize: {
      const uint64_t at = control_number(kDialog, kSize);
      // Entry 5 gives size 10; entry 0 or anything above 67 gives 0, not set.
      edit_face(state, [&](Face& face) { face.size = at >= 1 && at <= 67 ? static_cast<uint32_t>(at + 5) : 0; });
      return {};
    }
    case kBold:
    case kItalic:
    case kUnderline: {
      // The same bits that build shows: 1 bold, 2 italic, 4 underline. Clearing italic in mask 3
      // leaves 1.
      const uint8_t bit = id == kBold ? 1 : id == kItalic ? 2 : 4;
      const bool on = control_checked(kDialog, id);
      edit_face(state, [&](Face& face) { face.mask = static_cast<uint8_t>(on ? face.mask | bit : face.mask & ~bit); });
      return {};
    }
    case kUserKeywords: {
      const std::string words = first_characters(control_text(kDialog, kUserKeywords), kMaxKeywordCharacters);
      edit_face(state, [&](Face& face) { face.words = words; });
      return {};
    }
    case kUserExtensions:
      // The text is not checked while it is being typed; keep_pending_extensions reads it when a
      // list changes, on a reset and on saving.
      mark_modified(*w);
      return {};
    case kForeground:
    case kBackground:
      // The colour dialog's answer does not name the button, so it is remembered before the dialog
      // opens.
      w->colour_button = id;
      show_colour_dialog(state, kDialog, control_text(kDialog, id));
      return {};
    case kReset:
      return reset_style(state);
    case kTransparency:
      w->copy.styles.translucent = control_checked(kDialog, kTransparency);
      host::enable_control(kDialog, kOpacity, w->copy.styles.translucent);
      mark_modified(*w);
      apply_transparency(*w);
      return {};
    case kOpacity:
      // Clamped before the narrowing: 300 becomes 255, whereas a bare cast to uint8_t would give
      // 44.
      w->copy.styles.opacity = static_cast<uint8_t>(std::clamp<uint64_t>(control_number(kDialog, kOpacity), 35, 255));
      mark_modified(*w);
      apply_transparency(*w);
      return {};
    case kSave:
      return save_and_close(state);
    case kCancel:
      close_style_configurator(state);
      return {};
    default:
      break;
  }
  if (id >= kFirstSwitch && id < kFirstSwitch + kSwitchCount) {
    // The id's offset is the bit number: 2231 is 5 above the first switch and gives 32.
    const uint8_t bit = static_cast<uint8_t>(1u << (id - kFirstSwitch));
    // operator[] starts a theme that has no entry with a mask of 0.
    uint8_t& switches = w->copy.styles.global_mask[theme_key(*w)];
    switches = static_cast<uint8_t>(control_checked(kDialog, id) ? switches | bit : switches & ~bit);
    mark_modified(*w);
    preview(state);
  }
  return {};
}

void close_style_configurator(AppState& state) {
  // Both dialogs are closed even when no working state is left.
  close_colour_dialog(state, kDialog);
  if (host::is_dialog_open(kDialog)) host::close_dialog(kDialog);
  // Without a working state no preview can be standing in the documents, so restyling them is
  // skipped.
  if (!state.style_configurator) return;
  state.style_configurator.reset();
  restyle_all_documents(state);
}

void register_style_configurator_commands() {
  register_commands([](AppState& state, std::string_view) { toggle_style_configurator(state); },
                    {"IDM_LANGSTYLE_CONFIG_DLG"});
}

void register_style_configurator_events() {
  // Its own events and, while it owns the colour dialog, the colour dialog's.
  register_dialog_events(kDialog, [](AppState& state, int32_t kind, int32_t id) {
    // Events that arrive after the state was dropped are ignored.
    if (!state.style_configurator) return;
    Status done = style_configurator_command(state, kind, id);
    if (!done) show_error_message(done.error(), state.settings.spanish);
  });
}

}  // namespace pellucor
