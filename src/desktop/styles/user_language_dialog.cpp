// The User Defined Language dialog: one definition on four pages, the profile's languages
// managed from its top row, docked or floating, and its import and export.
#include "src/desktop/styles/user_language_dialog.h"

#include <algorithm>
#include <array>

#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/styles/styler_dialog.h"
#include "src/desktop/dialog_events.h"
#include "src/desktop/styles/colour_dialog.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/frame/status_bar.h"
#include "src/desktop/window/file_dialogs.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/run_command.h"
#include "src/desktop/window/shell_services.h"
#include "src/desktop/window/ui_state.h"
#include "src/file_io.h"
#include "src/markdown_languages.h"
#include "src/shortcuts.h"
#include "src/storage.h"
#include "src/udl_editor.h"
#include "src/udl_language.h"
#include "src/udl_store.h"

namespace pellucor {
namespace {

constexpr int32_t kDialog = kUserLanguageDialogKind;

enum : int32_t {
  kRename = 20002,
  kCreate = 20003,
  kRemove = 20004,
  kSaveAs = 20005,
  kUndock = 20001,
  kDock = 20017,
  // This label has an id of its own, unlike the other plain labels, because select_user_language
  // hides it together with the extensions field for the default entry.
  kExtLabel = 20009,
  kTransparencySlider = 20010,
  kTransparencyCheck = 20011,
  kImport = 20015,
  kExport = 20016,
  kDark = 20018,
  // The four page buttons take kFirstPage + p, so 20100 to 20103. The range test at the end of
  // user_language_command excludes 20104 and 20105, which the switch has handled by then.
  kFirstPage = 20100,
  kNextPage = 20104,
  kPreviousPage = 20105,
  kOnlineHelp = 21103,
};

// The order is fixed: a list index of 0 is the default definition, 1 and 2 are the Markdown
// presets, and profile languages start at 3. The tests selected < 3, index >= 3 and index <= 2 in
// this code rest on these three places, and index 1 is looked up as the first preset, index 2 as
// the second. A fixed entry added or moved here needs all of them changed.
constexpr const char* kFixedEntries[3] = {"User Defined Language", "Markdown (preinstalled)",
                                          "Markdown (preinstalled dark mode)"};
constexpr std::string_view kHelpPage = "https://zavuzev-plus-plus.org/online-help/user-defined-languages/";

// One control in the table that builds the pages. An id of 0 marks a label or group box, which is
// then known to the host by a negative id made from its index. Both languages are kept, so the
// table does not depend on the language setting; the text is picked when the dialog is built.
struct Row {
  int page;
  int32_t kind, id;
  ControlRect box;
  std::string es, en;
};

// Every control of pages 0 to 3, in creation order.
std::vector<Row> page_rows() {
  std::vector<Row> rows;
  // Appends in call order, and that order matters: the ids of the rows with id 0 are derived from
  // their index in this vector.
  auto add = [&](int page, int32_t kind, int32_t id, ControlRect box, std::string es, std::string en) {
    rows.push_back(Row{page, kind, id, box, std::move(es), std::move(en)});
  };
  // The id given here must be one that udl_style_of_button knows. For another id
  // user_language_command reaches its end and the button does nothing.
  auto styler = [&](int page, int32_t id, int32_t x, int32_t y, int32_t w = 81, int32_t h = 23) {
    add(page, kButton, id, {x, y, w, h}, "Estilo", "Styler");
  };
  // Page 0: folder and default.
  add(0, kGroupBox, 0, {27, 109, 332, 80}, "Documentación:", "Documentation");
  add(0, kButton, kOnlineHelp, {32, 143, 322, 21}, "Ayuda en línea sobre lenguajes definidos por el usuario",
      "User Defined Languages online help");
  add(0, kGroupBox, 0, {27, 201, 315, 80}, "Estilo por defecto", "Default style");
  styler(0, 21102, 140, 239);
  add(0, kCheckBox, 21106, {27, 318, 290, 15}, "Plegado &compacto (líneas vacías también)",
      "Fold &compact (fold empty lines too)");
  // Layout of one folding group. The three edits have consecutive ids from first_edit in the order
  // open, middle, close, so the comment style group uses 21421, 21422 and 21423.
  struct Folding {
    const char *es, *en;
    ControlRect group;
    int32_t styler, sx, sy;
    std::array<std::array<int32_t, 2>, 3> labels;
    int32_t first_edit;
    std::array<std::array<int32_t, 2>, 3> edits;
  };
  const Folding foldings[] = {
      {"Plegado en estilo comentario:", "Folding in comment style", {371, 109, 315, 254}, 21427, 387, 135,
       {{{387, 172}, {387, 231}, {387, 291}}}, 21421, {{{387, 187}, {387, 247}, {387, 309}}}},
      {"Plegado en estilo código 1:", "Folding in code 1 style", {27, 388, 315, 254}, 21227, 42, 416,
       {{{44, 450}, {44, 512}, {44, 572}}}, 21221, {{{42, 470}, {42, 530}, {42, 591}}}},
      {"Plegado en estilo código 2 (se necesitan separadores):", "Folding in code 2 style (separators needed)",
       {372, 388, 315, 254}, 21327, 389, 414, {{{389, 450}, {389, 510}, {389, 570}}}, 21321,
       {{{389, 470}, {389, 530}, {389, 591}}}},
  };
  const char* fold_es[3] = {"Abrir:", "Medio:", "Cerrar:"};
  const char* fold_en[3] = {"Open:", "Middle:", "Close:"};
  for (const Folding& f : foldings) {
    add(0, kGroupBox, 0, f.group, f.es, f.en);
    styler(0, f.styler, f.sx, f.sy);
    for (int k = 0; k < 3; ++k) {
      add(0, kLabel, 0, {f.labels[k][0], f.labels[k][1], 170, 13}, fold_es[k], fold_en[k]);
      add(0, kMultiLineEdit, f.first_edit + k, {f.edits[k][0], f.edits[k][1], 285, 36}, "", "");
    }
  }
  // Page 1: the eight keyword lists.
  struct Keywords {
    // For each list the ids follow from edit: edit + 1 is the prefix mode box and edit + 2 the
    // Styler button. The first list thus has 22120, 22121 and 22122.
    ControlRect group;
    int32_t edit;
    ControlRect edit_box;
    int32_t sx, sy, px, py;
  };
  const Keywords keywords[8] = {
      {{23, 114, 300, 138}, 22120, {38, 158, 270, 81}, 38, 130, 143, 136},
      {{387, 114, 300, 138}, 22220, {402, 158, 270, 81}, 402, 128, 507, 136},
      {{24, 266, 300, 138}, 22320, {38, 310, 270, 81}, 38, 281, 143, 289},
      {{387, 266, 300, 138}, 22420, {402, 310, 270, 81}, 402, 281, 507, 289},
      {{24, 421, 300, 138}, 22470, {38, 465, 270, 81}, 38, 435, 143, 444},
      {{387, 421, 300, 138}, 22520, {402, 465, 270, 81}, 402, 435, 507, 444},
      {{24, 577, 300, 138}, 22570, {38, 621, 270, 81}, 38, 591, 143, 598},
      {{387, 577, 300, 138}, 22620, {402, 621, 270, 81}, 402, 591, 507, 598},
  };
  const char* ordinals_en[8] = {"1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th"};
  // The captions count from 1 while n counts from 0: n = 0 gives "1º grupo" and "1st group".
  for (int n = 0; n < 8; ++n) {
    const Keywords& k = keywords[n];
    add(1, kGroupBox, 0, k.group, std::to_string(n + 1) + "º grupo", std::string(ordinals_en[n]) + " group");
    add(1, kMultiLineEdit, k.edit, k.edit_box, "", "");
    styler(1, k.edit + 2, k.sx, k.sy, 80, 23);
    add(1, kCheckBox, k.edit + 1, {k.px, k.py, 96, 15}, "Modo prefijo", "Prefix mode");
  }
  // Page 2: comments and numbers.
  add(2, kGroupBox, 0, {26, 97, 234, 93}, "Posición del comentario de línea", "Line comment position");
  // These three ids are consecutive because keep_radio_group walks them from 23004 to 23006. The
  // decimal separator buttons follow the same rule from 23245.
  add(2, kRadioButton, 23004, {40, 122, 205, 15}, "Sin límite", "Allow anywhere");
  add(2, kRadioButton, 23005, {40, 141, 205, 15}, "Siempre al inicio de línea", "Force at beginning of line");
  add(2, kRadioButton, 23006, {40, 161, 205, 15}, "Permitir espacios libres previos", "Allow preceding whitespace");
  add(2, kCheckBox, 23001, {291, 109, 215, 15}, "Permitir plegado de comentarios", "Allow folding of comments");
  add(2, kGroupBox, 0, {24, 201, 329, 153}, "Estilo de comentario de línea", "Comment line style");
  styler(2, 23326, 263, 224);
  add(2, kRightLabel, 0, {27, 257, 115, 13}, "Abrir", "Open:");
  add(2, kRightLabel, 0, {27, 291, 115, 13}, "Continuación", "Continue character:");
  add(2, kRightLabel, 0, {27, 322, 115, 13}, "Cerrar", "Close:");
  add(2, kEdit, 23320, {145, 257, 200, 20}, "", "");
  add(2, kEdit, 23321, {145, 288, 200, 20}, "", "");
  add(2, kEdit, 23322, {145, 320, 200, 20}, "", "");
  add(2, kGroupBox, 0, {366, 201, 329, 153}, "Estilo de comentario", "Comment style");
  styler(2, 23124, 603, 224);
  add(2, kRightLabel, 0, {372, 270, 101, 13}, "Abrir", "Open:");
  add(2, kRightLabel, 0, {372, 315, 102, 13}, "Cerrar", "Close:");
  add(2, kEdit, 23120, {477, 268, 207, 20}, "", "");
  add(2, kEdit, 23121, {477, 314, 207, 20}, "", "");
  add(2, kGroupBox, 0, {24, 369, 671, 309}, "Estilo numérico", "Number style");
  styler(2, 23220, 573, 387);
  const char* number_es[4] = {"Prefijo 1", "Extras 1", "Sufijo 1", "Rango:"};
  const char* number_en[4] = {"Prefix 1:", "Extras 1:", "Suffix 1:", "Range:"};
  const int32_t number_y[4] = {418, 468, 518, 570};
  for (int k = 0; k < 4; ++k) add(2, kRightLabel, 0, {30, number_y[k], 68, 13}, number_es[k], number_en[k]);
  const char* number2_es[3] = {"Prefijo 2", "Extras 2", "Sufijo 2"};
  const char* number2_en[3] = {"Prefix 2:", "Extras 2:", "Suffix 2:"};
  // The right column shares the first three heights of the left one, 418, 468 and 518. The fourth,
  // 570, belongs to the range alone, so this loop stops at 3.
  for (int k = 0; k < 3; ++k) add(2, kRightLabel, 0, {377, number_y[k], 68, 13}, number2_es[k], number2_en[k]);
  add(2, kMultiLineEdit, 23231, {104, 418, 204, 34}, "", "");
  add(2, kMultiLineEdit, 23233, {450, 418, 204, 34}, "", "");
  add(2, kMultiLineEdit, 23235, {104, 468, 204, 34}, "", "");
  add(2, kMultiLineEdit, 23237, {452, 468, 204, 34}, "", "");
  add(2, kMultiLineEdit, 23239, {104, 518, 204, 34}, "", "");
  add(2, kMultiLineEdit, 23241, {452, 518, 204, 34}, "", "");
  add(2, kMultiLineEdit, 23243, {104, 570, 204, 34}, "", "");
  add(2, kGroupBox, 0, {452, 572, 204, 86}, "Separador decimal", "Decimal separator");
  add(2, kRadioButton, 23245, {488, 590, 90, 15}, "Punto", "Dot");
  add(2, kRadioButton, 23246, {488, 609, 90, 15}, "Coma", "Comma");
  add(2, kRadioButton, 23247, {488, 630, 90, 15}, "Ambos", "Both");
  // Page 3: operators and delimiters.
  add(3, kGroupBox, 0, {21, 91, 677, 89}, "Estilo de los operadores", "Operators style");
  styler(3, 24113, 30, 106);
  add(3, kRightLabel, 0, {222, 119, 113, 13}, "Operador 1", "Operators 1");
  add(3, kRightLabel, 0, {418, 119, 269, 13}, "Operador 2 (necesita separadores)", "Operators 2 (separators required)");
  add(3, kMultiLineEdit, 24114, {32, 136, 308, 31}, "", "");
  add(3, kMultiLineEdit, 24115, {380, 136, 309, 31}, "", "");
  struct Delimiter {
    // Layout of one delimiter group. Its edits have consecutive ids from first_edit in the order
    // open, escape, close: delimiter 1 has 24217, 24218 and 24219. The escape field sits in the
    // middle, so the order differs from that of the folding groups.
    ControlRect group;
    int32_t styler, sx, sy;
    std::array<std::array<int32_t, 2>, 3> labels;
    int32_t first_edit;
    std::array<std::array<int32_t, 2>, 3> edits;
  };
  const Delimiter delimiters[8] = {
      {{21, 188, 318, 133}, 24223, 252, 201, {{{27, 232}, {27, 263}, {27, 292}}}, 24217, {{{117, 229}, {117, 260}, {117, 291}}}},
      {{377, 188, 318, 133}, 24323, 608, 201, {{{386, 232}, {386, 263}, {386, 292}}}, 24317, {{{473, 229}, {473, 260}, {473, 291}}}},
      {{21, 327, 318, 133}, 24423, 252, 340, {{{27, 372}, {27, 403}, {27, 434}}}, 24417, {{{117, 369}, {117, 400}, {117, 431}}}},
      {{377, 327, 318, 133}, 24473, 608, 340, {{{386, 372}, {386, 403}, {386, 434}}}, 24467, {{{473, 369}, {473, 400}, {473, 431}}}},
      {{21, 466, 318, 133}, 24523, 252, 479, {{{27, 509}, {27, 539}, {27, 572}}}, 24517, {{{117, 507}, {117, 538}, {117, 569}}}},
      {{377, 466, 318, 133}, 24573, 608, 479, {{{386, 510}, {386, 541}, {386, 572}}}, 24567, {{{473, 507}, {473, 538}, {473, 569}}}},
      {{21, 606, 318, 133}, 24623, 252, 619, {{{27, 648}, {27, 679}, {27, 712}}}, 24617, {{{117, 647}, {117, 678}, {117, 708}}}},
      {{377, 606, 318, 133}, 24673, 608, 619, {{{386, 650}, {386, 679}, {386, 710}}}, 24667, {{{473, 647}, {473, 678}, {473, 708}}}},
  };
  const char* delimiter_es[3] = {"Abrir:", "Escape:", "Cerrar:"};
  const char* delimiter_en[3] = {"Open:", "Escape:", "Close:"};
  for (int n = 0; n < 8; ++n) {
    const Delimiter& d = delimiters[n];
    add(3, kGroupBox, 0, d.group, "Estilo del delimitador " + std::to_string(n + 1),
        "Delimiter " + std::to_string(n + 1) + " style");
    styler(3, d.styler, d.sx, d.sy);
    for (int k = 0; k < 3; ++k) {
      add(3, kRightLabel, 0, {d.labels[k][0], d.labels[k][1], 84, 13}, delimiter_es[k], delimiter_en[k]);
      add(3, kEdit, d.first_edit + k, {d.edits[k][0], d.edits[k][1], 216, 20}, "", "");
    }
  }
  return rows;
}

const std::vector<Row>& rows() {
  // Built on first use and kept unchanged for the life of the program. The creation of the
  // controls and the page switch both derive negative ids from the index, so the two must see the
  // same table in the same order.
  static const std::vector<Row> table = page_rows();
  return table;
}

std::string joined(const std::vector<std::string>& items) {
  // Puts a line feed between items and none at the end: "a" and "b" give "a\nb", and an empty list
  // gives an empty string. The drop-down list takes its entries in this form.
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) out += (i ? "\n" : "") + items[i];
  return out;
}

// While this is true, user_language_command turns away all commands but docking and undocking.
bool styler_open() { return host::is_dialog_open(kStylerDialogKind); }

const std::string& profile_folder(const AppState& state) { return state.instance.folder; }

void refresh_after_language_change(AppState& state) {
  refresh_status_bar(state);
  refresh_menu_item_states(state);
}

// Undock shows while docked; Dock, the transparency box and its slider while
// floating, the slider enabled with transparency on, which sets the alpha.
void apply_docking_rule(AppState& state) {
  // The rule reads only the state, so callers must change the docked flag or the transparency
  // values before calling. The controls must exist already, which is why show_user_language_dialog
  // calls it after adding them.
  const bool docked = state.settings.udl_panel.docked;
  const UserLanguageState& u = state.user_languages;
  host::show_control(kDialog, kUndock, docked);
  host::show_control(kDialog, kDock, !docked);
  host::show_control(kDialog, kTransparencyCheck, !docked);
  host::show_control(kDialog, kTransparencySlider, !docked);
  host::enable_control(kDialog, kTransparencySlider, !docked && u.transparency_on);
  // The lower bound keeps the window from fading out of sight: a stored 0 becomes 35. The slider
  // is built with the same limits, 35 and 255.
  const int32_t alpha = std::clamp(u.transparency, 35, 255);
  host::set_window_alpha(kDialog, !docked && u.transparency_on ? 2 : 0, alpha);
}

// The name may not equal (ignoring the case of ASCII letters) an entry of the
// list or a built-in language's name or label.
bool name_taken(const UserLanguageState& state, std::string_view name) {
  for (const std::string& entry : user_language_names(state)) {
    // Different byte lengths cannot match, and the check also keeps entry[i] within bounds below.
    if (entry.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i) {
      // Only A to Z are folded, by adding 32, so 'A' (65) becomes 'a' (97). Other bytes, such as
      // those of accented letters in UTF-8, must match exactly.
      auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
      same = lower(entry[i]) == lower(name[i]);
    }
    if (same) return true;
  }
  return is_builtin_language_name(name, true);
}

std::string plain_text_language() {
  // Finds the language by its command, not by its name. If no entry has that command, the first of
  // the table serves, and an empty table gives an empty name.
  for (const Language& language : languages_table())
    if (language.command == "IDM_LANG_TEXT") return language.name;
  return languages_table().empty() ? std::string() : languages_table().front().name;
}

// Create, Save as and Rename share the prompt and the name checks. Create starts from an empty
// definition, the other two from the working copy. Only Rename changes an existing entry; the
// others save the definition under the new name. A dismissed prompt ends without an error.
Status create_or_rename(AppState& state, int32_t id) {
  UserLanguageState& u = state.user_languages;
  const bool es = state.settings.spanish;
  // The three fixed entries cannot be renamed.
  if (id == kRename && u.selected < 3) return {};
  // Edits still in the controls are saved to the current language first, since the dialog is
  // rebuilt at the end and would lose them. This also brings the working copy up to date before it
  // is copied for Save as.
  if (Status committed = commit_user_language(state); !committed) return committed;
  UserLanguage definition = id == kCreate ? empty_user_language() : u.working_copy;
  const std::string old_name = definition.name;
  const char* title = id == kCreate   ? (es ? "Crear nuevo lenguaje" : "Create new language")
                      : id == kSaveAs ? (es ? "Guardar lenguaje como" : "Save language as")
                                      : (es ? "Renombrar lenguaje" : "Rename language");
  auto answer = ask_text(title, es ? "Nombre del lenguaje" : "Language name", id == kRename ? old_name : "", es);
  if (!answer) return {};
  const std::string name(trim_unicode_space(*answer));
  // This must come before name_taken: the language's own entry is in the list, so an unchanged
  // name would be reported as already existing.
  if (id == kRename && name == old_name) return {};
  if (name_taken(u, name))
    return failure("Ya existe un lenguaje con ese nombre.", "A language with this name already exists.");
  definition.name = name;
  // Validated with the new name in place and before the profile is touched, so a definition that
  // is refused leaves the list and the documents as they were.
  if (Status valid = validate_user_language(definition); !valid) return valid;
  if (id == kRename) {
    auto found = find_profile_language(u, old_name);
    if (!found) return failure_es("Lenguaje desconocido.");
    if (Status renamed = rename_profile_language(u, *found, name); !renamed) return renamed;
    // Documents refer to a user language by "udl:" and its name, so they have to follow the
    // rename. The call refreshes the menus as well, which is why only the other branch does so
    // itself.
    rename_language_in_documents(state, "udl:" + old_name, "udl:" + name);
  } else {
    Result<size_t> saved = save_user_language(u, profile_folder(state), definition, false);
    if (!saved) return saved.error();
    refresh_menus(state);
  }
  // Rebuilds the whole dialog, as the list of names has changed, and selects the language by
  // looking up its new name.
  show_user_language_dialog(state, user_language_index(u, name));
  return {};
}

// Works on the profile entry named by the working copy and does nothing if there is none. Unlike
// the other operations it does not commit first, so edits still in the controls are dropped when
// the dialog is rebuilt on the default entry.
Status remove_language(AppState& state) {
  UserLanguageState& u = state.user_languages;
  const bool es = state.settings.spanish;
  auto found = find_profile_language(u, u.working_copy.name);
  if (!found) return {};
  const std::string name = u.working_copy.name;
  const std::string question = es ? "¿Quitar este lenguaje del perfil? Se guardará una copia de respaldo."
                                  : "Remove this language from the profile? A backup will be kept.";
  const std::vector<std::string> choices = es ? std::vector<std::string>{"Cancelar", "Quitar"}
                                              : std::vector<std::string>{"Cancel", "Remove"};
  // Only answer 1, the second choice, removes the language; any other answer leaves the profile
  // alone.
  if (message_box("Pellucor", question + "\n" + name, choices, 0) != 1) return {};
  Result<ProfileUserLanguage> removed = remove_profile_language(u, *found);
  if (!removed) return removed.error();
  const std::string key = removed->language.name;
  // A removed language without a command has nothing to fall back on, so its documents change to
  // plain text. One with a command keeps its key: old and new are then equal, and the call serves
  // to apply the language to its documents again.
  rename_language_in_documents(state, key, removed->language.command.empty() ? plain_text_language() : key);
  show_user_language_dialog(state, 0);
  return {};
}

Status import_languages(AppState& state) {
  UserLanguageState& u = state.user_languages;
  const bool es = state.settings.spanish;
  // The dialog moves on to another entry after the import, so the current edits are saved before
  // the file is asked for. If they cannot be saved, nothing is imported.
  if (Status committed = commit_user_language(state); !committed) return committed;
  auto path = ask_open_path(kOpenOneFile, es ? "Importar UDL 2.x" : "Import UDL 2.x", "", es);
  if (!path) return {};
  Result<size_t> imported = import_user_languages(u, profile_folder(state), *path);
  if (!imported) return imported.error();
  refresh_menus(state);
  // Selects the last entry of the list. The subtraction cannot wrap, as the three fixed entries
  // are present in each list of names.
  show_user_language_dialog(state, user_language_names(u).size() - 1);
  return {};
}

Status export_language(AppState& state) {
  UserLanguageState& u = state.user_languages;
  const bool es = state.settings.spanish;
  // Reads the controls into the working copy without committing: the exported file holds the edits
  // on screen while the profile stays as it was.
  if (Status read = read_user_language_fields(u); !read) return read;
  auto path = ask_open_path(kSaveOneFile, es ? "Exportar UDL" : "Export UDL", "language.udl.xml", es);
  if (!path) return {};
  // The hash records what is on disk at the chosen path just before writing. It is empty when
  // there is no file, and the save is then told to expect none; otherwise it is told to expect
  // exactly this content.
  Result<std::optional<Sha256>> seen = hash_file_sha256(*path);
  if (!seen) return seen.error();
  const ExpectedDisk expected = *seen ? ExpectedDisk::matching(**seen) : ExpectedDisk::absent();
  Result<DiskState> written = save_document_file(*path, write_user_language(u.working_copy), Encoding::utf8(), expected);
  if (!written) return written.error();
  return {};
}

void switch_docking(AppState& state) {
  // Flipped before anything else, since apply_docking_rule takes the flag from the settings.
  state.settings.udl_panel.docked = !state.settings.udl_panel.docked;
  const bool docked = state.settings.udl_panel.docked;
  host::dock_dialog(kDialog, docked);
  apply_docking_rule(state);
  host::show_dialog(kDialog, kLanguageList, !docked);
  save_settings_now(state);
}

Status choose_entry(AppState& state) {
  UserLanguageState& u = state.user_languages;
  // The drop-down already shows the new entry while u.selected still holds the old one. The commit
  // below therefore stores the fields under the old entry, and only then does the selection move.
  const uint64_t chosen = control_number(kDialog, kLanguageList);
  if (Status committed = commit_user_language(state); !committed) {
    // Puts the list back on the old entry, whose fields are still on screen, so that the name
    // shown and the definition being edited agree.
    set_control(kDialog, kLanguageList, std::to_string(u.selected));
    return committed;
  }
  select_user_language(u, static_cast<size_t>(chosen));
  return {};
}

void keep_radio_group(int32_t id) {
  // Each group is three consecutive ids, and the id alone tells which group it is. For 23246 the
  // first is 23245, so 23246 is checked and 23245 and 23247 are cleared. Call it only with an id
  // of these two groups.
  const int32_t first = id <= 23006 ? 23004 : 23245;
  for (int32_t k = first; k < first + 3; ++k) set_control_checked(kDialog, k, k == id);
}

}  // namespace

// ---- the entries of the dialog's list ----

std::vector<std::string> user_language_names(const UserLanguageState& state) {
  // The fixed entries come first and the profile's languages follow in stored order. A profile
  // entry that has a command is left out here; user_language_at can still find it by name when it
  // bears the name of a fixed entry.
  std::vector<std::string> names(std::begin(kFixedEntries), std::end(kFixedEntries));
  for (const ProfileUserLanguage& entry : state.languages)
    if (entry.language.command.empty()) names.push_back(entry.language.label);
  return names;
}

size_t user_language_index(const UserLanguageState& state, std::string_view name) {
  const std::vector<std::string> names = user_language_names(state);
  auto found = std::find(names.begin(), names.end(), name);
  // An unknown name gives 0, the default entry, so the result can be used as an index without a
  // check.
  return found == names.end() ? 0 : static_cast<size_t>(found - names.begin());
}

UserLanguage user_language_at(const UserLanguageState& state, size_t index) {
  // The default definition is kept in the state and not among the profile's languages, so it is
  // answered before any lookup by name.
  if (index == 0) return state.default_language;
  const std::vector<std::string> names = user_language_names(state);
  if (index < names.size()) {
    // The profile is searched before the presets, so a Markdown definition stored in the profile
    // takes the place of the preinstalled one of that name.
    for (const ProfileUserLanguage& entry : state.languages)
      if (entry.definition.name == names[index]) return entry.definition;
    if (index <= 2) {
      auto presets = parse_markdown_definitions();
      // List index 1 is presets[0] and index 2 is presets[1]. If there are too few presets, or the
      // index is past the end of the list, the default definition is returned.
      if (presets.size() >= index) return presets[index - 1].second;
    }
  }
  return state.default_language;
}

// ---- the controls ----

void show_user_language_page(UserLanguageState& state, uint64_t page) {
  // The mask wraps the number into 0 to 3, which lets callers step past either end: next from page
  // 3 passes 4 and gets 0, previous from page 0 passes 3 and gets 3.
  state.page = page & 3;
  for (const Row& row : rows())
    if (row.id != 0) host::show_control(kDialog, row.id, static_cast<uint64_t>(row.page) == state.page);
  // Labels and group boxes have no id of their own: the host reaches them by
  // their place in the table.
  for (size_t i = 0; i < rows().size(); ++i)
    if (rows()[i].id == 0) host::show_control(kDialog, -static_cast<int32_t>(i) - 1, static_cast<uint64_t>(rows()[i].page) == state.page);
  for (int32_t p = 0; p < 4; ++p) set_control_checked(kDialog, kFirstPage + p, static_cast<uint64_t>(p) == state.page);
}

// Makes an entry current and fills the controls from its stored definition. What was typed before
// is overwritten, so a caller that wants to keep it must commit first. The dialog's controls must
// have been added.
void select_user_language(UserLanguageState& state, size_t index) {
  const size_t count = user_language_names(state).size();
  // An index past the end selects the last entry. The count is at least 3, so count - 1 cannot
  // wrap.
  index = std::min(index, count - 1);
  state.selected = index;
  state.working_copy = user_language_at(state, index);
  const DefinitionFields fields = language_fields(state.working_copy);
  for (const auto& [id, text] : fields.texts) set_control(kDialog, id, text);
  for (const auto& [id, on] : fields.checks) set_control_checked(kDialog, id, on);
  set_control(kDialog, kLanguageList, std::to_string(index));
  // The default entry cannot be renamed or removed, and its extensions and dark box are not
  // offered.
  for (int32_t id : std::initializer_list<int32_t>{kRename, kRemove, kUdlExtensionsField, kExtLabel, kDark})
    host::show_control(kDialog, id, index != 0);
  if (index != 0) {
    host::enable_control(kDialog, kRename, index >= 3);
    // A Markdown entry can be removed only while the profile holds a definition of that name; the
    // preinstalled one is not in the profile. Profile languages, from 3 on, can be removed at any
    // time.
    host::enable_control(kDialog, kRemove, index >= 3 || find_profile_language(state, state.working_copy.name));
  }
  set_control_checked(kDialog, kDark, state.working_copy.dark_mode_theme);
}

Status read_user_language_fields(UserLanguageState& state) {
  // Used as the list of ids to read: the values from the working copy are all replaced with what
  // the controls hold. A check box counts as on only when its text is "1".
  DefinitionFields fields = language_fields(state.working_copy);
  for (auto& [id, text] : fields.texts) text = control_text(kDialog, id);
  for (auto& [id, on] : fields.checks) on = control_text(kDialog, id) == "1";
  // The fields are applied to a copy, so a refused value leaves the working copy untouched.
  // Starting from the working copy also carries over what no control of this dialog holds, such as
  // the styles that the Styler stored there.
  UserLanguage next = state.working_copy;
  if (Status applied = apply_language_fields(fields, next); !applied) return applied;
  // The dark box is hidden for the default entry, so its state is not taken over there.
  if (state.selected != 0) next.dark_mode_theme = control_text(kDialog, kDark) == "1";
  state.working_copy = std::move(next);
  return {};
}

// ---- the dialog ----

void show_user_language_dialog(AppState& state, size_t index) {
  UserLanguageState& u = state.user_languages;
  const bool es = state.settings.spanish;
  auto pick = [es](const std::string& s, const std::string& e) { return es ? s : e; };
  open_dialog(kDialog, es ? "Lenguaje definido por el usuario v.2.1" : "User Defined Language v.2.1", 735, 764);
  const std::vector<std::string> names = user_language_names(u);
  // Clamped here because the drop-down needs a valid entry; the same value is passed to
  // select_user_language below, so list and fields agree.
  const int32_t shown = static_cast<int32_t>(std::min(index, names.size() - 1));
  add_control(kDialog, kRightLabel, 20007, {0, 3, 95, 18}, pick("Lenguaje", "User language:"), 0);
  add_control(kDialog, kDropDown, kLanguageList, {96, 2, 250, 23}, joined(names), shown);
  add_button(kDialog, kCreate, {350, 2, 96, 23}, pick("Crear nuevo...", "Create new..."));
  add_button(kDialog, kSaveAs, {450, 2, 108, 23}, pick("Guardar como...", "Save as..."));
  add_button(kDialog, kRename, {562, 2, 80, 23}, pick("Renombrar", "Rename"));
  add_button(kDialog, kRemove, {646, 2, 66, 23}, pick("Borrar", "Remove"));
  // Undock and Dock share one place in the dialog. apply_docking_rule shows one of them and hides
  // the other.
  add_button(kDialog, kUndock, {527, 34, 80, 23}, pick("Desacoplar", "Undock"));
  add_button(kDialog, kDock, {527, 34, 80, 23}, pick("Acoplar", "Dock"));
  add_button(kDialog, kImport, {6, 34, 80, 23}, pick("Importar...", "Import..."));
  add_button(kDialog, kExport, {90, 34, 80, 23}, pick("Exportar...", "Export..."));
  add_check_box(kDialog, kUdlCaseField, {178, 37, 150, 19}, pick("Ignorar MAYÚS/minús", "Ignore case"), false);
  add_check_box(kDialog, kDark, {332, 37, 66, 19}, pick("Oscuro", "Dark"), false);
  add_control(kDialog, kRightLabel, kExtLabel, {400, 39, 34, 17}, "Ext.:", 0);
  add_control(kDialog, kEdit, kUdlExtensionsField, {437, 35, 84, 23}, "", 0);
  add_check_box(kDialog, kTransparencyCheck, {613, 36, 108, 19}, pick("Transparencia", "Transparency"), u.transparency_on);
  add_control(kDialog, kTrackBar, kTransparencySlider, {618, 56, 95, 20}, "35 255", std::clamp(u.transparency, 35, 255));
  const char* pages_es[4] = {"Carpeta && Predeterminado", "Listas de palabras clave", "Comentario && Número",
                             "Operadores && Delimitador"};
  const char* pages_en[4] = {"Folder && Default", "Keywords Lists", "Comment && Number", "Operators && Delimiters"};
  // The buttons form an unbroken strip, each starting where the one before ends: 6 + 158 = 164,
  // 164 + 150 = 314, 314 + 134 = 448.
  const ControlRect page_boxes[4] = {{6, 63, 158, 22}, {164, 63, 150, 22}, {314, 63, 134, 22}, {448, 63, 154, 22}};
  for (int32_t p = 0; p < 4; ++p) add_control(kDialog, kToggle, kFirstPage + p, page_boxes[p], es ? pages_es[p] : pages_en[p], 0);
  for (size_t i = 0; i < rows().size(); ++i) {
    const Row& row = rows()[i];
    // All four pages are created at once, on top of each other. Until show_user_language_page has
    // run, nothing has been hidden, so that call must follow this loop.
    const int32_t id = row.id != 0 ? row.id : -static_cast<int32_t>(i) - 1;
    add_control(kDialog, row.kind, id, row.box, es ? row.es : row.en, 0);
  }
  show_user_language_page(u, u.page);
  select_user_language(u, static_cast<size_t>(shown));
  host::dock_dialog(kDialog, state.settings.udl_panel.docked);
  state.settings.udl_panel.visible = true;
  apply_docking_rule(state);
  host::show_dialog(kDialog, kLanguageList, !state.settings.udl_panel.docked);
  refresh_after_language_change(state);
  save_settings_now(state);
}

// Committing comes first, because a definition that cannot be saved must not be lost: the dialog
// then stays open with its fields and the error is shown. Otherwise the dialogs close from the
// innermost out: the colour dialog, the Styler, then this one.
void close_user_language_dialog(AppState& state) {
  if (Status committed = commit_user_language(state); !committed) {
    host::show_dialog(kDialog, kLanguageList, false);
    show_error_message(committed.error(), state.settings.spanish);
    return;
  }
  close_colour_dialog(state, kStylerDialogKind);
  if (styler_open()) host::close_dialog(kStylerDialogKind);
  host::close_dialog(kDialog);
  state.settings.udl_panel.visible = false;
  refresh_after_language_change(state);
  save_settings_now(state);
}

void toggle_user_language_dialog(AppState& state) {
  // The setting alone is not enough, as it is saved and can say visible when no dialog is open. In
  // that case the dialog is opened, on the entry last selected.
  if (state.settings.udl_panel.visible && host::is_dialog_open(kDialog)) close_user_language_dialog(state);
  else show_user_language_dialog(state, static_cast<size_t>(state.user_languages.selected));
}

Status user_language_command(AppState& state, int32_t id) {
  UserLanguageState& u = state.user_languages;
  // The Styler edits a style of the current working copy, so the language must not change under
  // it. Other commands are dropped and the Styler comes forward with the focus on its OK button.
  if (styler_open() && id != kUndock && id != kDock) {
    host::show_dialog(kStylerDialogKind, 1, false);
    return {};
  }
  switch (id) {
    case kUndock:
    case kDock:
      switch_docking(state);
      return {};
    case kRename:
    case kCreate:
    case kSaveAs:
      return create_or_rename(state, id);
    case kRemove:
      return remove_language(state);
    case kLanguageList:
      return choose_entry(state);
    case kTransparencySlider:
    case kTransparencyCheck:
      u.transparency_on = control_checked(kDialog, kTransparencyCheck);
      // Clamped while still 64 bits wide, so the value is within 35 to 255 before it is narrowed.
      u.transparency = static_cast<int32_t>(std::clamp<uint64_t>(control_number(kDialog, kTransparencySlider), 35, 255));
      apply_docking_rule(state);
      return {};
    case kImport:
      return import_languages(state);
    case kExport:
      return export_language(state);
    case kNextPage:
      show_user_language_page(u, u.page + 1);
      return {};
    case kPreviousPage:
      // Adding 3 is one step back once the page number is wrapped to four values: from page 2, 5
      // becomes 1. Subtracting 1 would be unclear at page 0, as the number is unsigned.
      show_user_language_page(u, u.page + 3);
      return {};
    case kOnlineHelp:
      open_web_link(state, kHelpPage);
      return {};
    case 23004:
    case 23005:
    case 23006:
    case 23245:
    case 23246:
    case 23247:
      keep_radio_group(id);
      return {};
    default:
      break;
  }
  if (id >= kFirstPage && id < kFirstPage + 4) {
    show_user_language_page(u, static_cast<uint64_t>(id - kFirstPage));
    return {};
  }
  if (auto style = udl_style_of_button(id)) {
    // The Styler works on the working copy, so the controls are read into it first. If a field is
    // refused, the Styler does not open and the error is returned.
    if (Status read = read_user_language_fields(u); !read) return read;
    show_styler_dialog(state, *style);
  }
  return {};
}

// ---- committing and applying ----

Status commit_user_language(AppState& state) {
  UserLanguageState& u = state.user_languages;
  if (Status read = read_user_language_fields(u); !read) return read;
  // A separate copy, because u itself is handed to save_user_language for changing and the
  // definition must not be a reference into it.
  const UserLanguage copy = u.working_copy;
  if (copy == user_language_at(u, static_cast<size_t>(u.selected))) return {};
  const std::string key = "udl:" + copy.name;
  if (u.selected != 0) {
    Result<size_t> saved = save_user_language(u, profile_folder(state), copy, true);
    if (!saved) return saved.error();
  } else {
    // The default definition has no profile entry. Its record and its definition are both replaced
    // in the state, so that the two stay in step.
    u.default_record = user_language_to_language(copy, "IDM_LANG_USER");
    u.default_language = copy;
  }
  // Old and new key are the same on purpose: the documents keep their language and have the
  // changed definition applied.
  rename_language_in_documents(state, key, key);
  return {};
}

std::vector<uint64_t> documents_with_language(const AppState& state, std::string_view key) {
  // The ids are gathered into a list of their own, so a caller can change the documents while
  // going through them. The key must match exactly, including the "udl:" of a user language.
  std::vector<uint64_t> ids;
  for (const auto& [id, document] : state.documents)
    if (document.language == key) ids.push_back(id);
  return ids;
}

void rename_language_in_documents(AppState& state, const std::string& old_key, const std::string& new_key) {
  for (uint64_t id : documents_with_language(state, old_key)) {
    // The id was just taken from the map, so the subscript finds an existing document and does not
    // create one.
    state.documents[id].language = new_key;
    apply_language_to_document(state, id);
    state.session_changed = true;
  }
  // Runs even when no document used the key, since the menus and the status bar must also follow a
  // change to a language that is not in use.
  apply_document_language(state, state.active_pane);
  refresh_menus(state);
  refresh_after_language_change(state);
}

void register_user_language_dialog_events() {
  register_dialog_events(kUserLanguageDialogKind, [](AppState& state, int32_t id) {
    // Errors from the dialog's commands are shown here, in the language of the settings, which is
    // why the functions behind user_language_command return them and do not show them.
    if (Status done = user_language_command(state, id); !done) show_error_message(done.error(), state.settings.spanish);
  });
}

}  // namespace pellucor
