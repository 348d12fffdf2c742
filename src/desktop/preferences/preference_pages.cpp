// Building the pages of the Preferences dialog: each page is its layout rows,
// whose kind and width this file decides by page and id, followed by the
// builder's own controls of data/preferences/controls.json; every control
// starts with the state its setting gives, then the page's refresh sets the
// rest.
#include "src/desktop/preferences/preference_pages.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>

#include "host/host.h"
#include "src/commands.h"
#include "src/dates.h"
#include "src/desktop/frame/apply_preferences.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/styles/colour_dialog.h"
#include "src/desktop/preferences/file_associations_page.h"
#include "src/desktop/preferences/preferences.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/window/ui_state.h"
#include "src/file_io.h"
#include "src/indentation.h"
#include "src/languages.h"
#include "src/profile.h"
#include "src/sync.h"
#include "src/utf8.h"

namespace pellucor::prefs {
namespace {

// Builds the pages of the Preferences dialog and gives the other page files their shared access to
// its controls. build_page first prepares the lists a page needs, then creates the layout rows and
// the builder's controls, and finally lets finish_page enable what the settings allow. Kinds,
// sizes and starting values are looked up by page and control id. Values come from state.settings,
// with a held value taking precedence where there is one. List rows are matched to stored values
// by position, so the text of a list and its selection must come from the same order.
bool in(int32_t id, std::initializer_list<int32_t> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    items.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

// Lists receive their rows as one text separated by newlines, without one at the end; an empty
// list gives an empty text. An item holding a newline would become two rows.
std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) out += (i ? "\n" : "") + items[i];
  return out;
}

// Returns a reference into the settings for the light or dark set, whichever is in use.
const IconTheme& icon_theme(const Settings& s) { return s.dark ? s.bars.icons.dark : s.bars.icons.light; }

// ---- the kind and the rectangle of a layout row ----

int32_t row_kind(uint32_t page, int32_t id) {
  // Names the exceptions of each page and gives the remaining ids a common kind. A new row that is
  // not listed therefore takes that fallback, which is a check box on some pages and a radio
  // button or a button on others.
  switch (page) {
    case 0:
      return in(id, {6123, 6131, 6133, 7165}) ? kGroupBox : kCheckBox;
    case 1:
      return in(id, {6011, 6014}) ? kGroupBox : id == 6102 ? kCheckBox : kRadioButton;
    case 2:
      return in(id, {6125, 6126}) ? kGroupBox : kCheckBox;
    case 3:
    case 4:
    case 6:
      // The id -1 marks a group box without an id of its own; create_rows passes it on as 0.
      if (in(id, {6201, 6208, 6211, 6216, 6227, 6231, 6247, 6252, 6260, 6291, 6295, 6521, 6651, -1})) return kGroupBox;
      if (in(id, {6251, 6253, 6257})) return kButton;
      if (in(id, {6202, 6203, 6204, 6205, 6226, 6228, 6229, 6230, 6248, 6249, 6254, 6255, 6292, 6293, 6652, 6653, 6654}))
        return kRadioButton;
      return kCheckBox;
    case 5:
      return id == 7135 ? kGroupBox : id == 7130 ? kButton : kRadioButton;
    case 7:
      return in(id, {6419, 6401, 6405}) ? kGroupBox : in(id, {6420, 6432, 6433}) ? kCheckBox : kRadioButton;
    case 8:
      return id == 6413 ? kGroupBox : id == 6418 ? kButton : id == 6431 ? kCheckBox : kRadioButton;
    case 9:
      return in(id, {6304, 6429}) ? kGroupBox : in(id, {6305, 6424}) ? kCheckBox : kRadioButton;
    case 10:
      return kButton;
    case 11:
      return id == 6508 ? kGroupBox : in(id, {6503, 6504}) ? kButton : kCheckBox;
    case 12:
      return in(id, {6301, 7161}) ? kGroupBox : id == 6512 ? kCheckBox : kRadioButton;
    case 13:
    case 15:
    case 17:
    case 19:
    case 20:
      if (in(id, {6161, 6251, 6329, 6333, 6351, 6354, 6807, 6851, 6869, 6907, 7141})) return kGroupBox;
      return in(id, {6162, 6163, 6809, 6810, 6816}) ? kRadioButton : kCheckBox;
    case 14:
      if (in(id, {6602, 6607, 6708, 6719, 6728})) return kGroupBox;
      return id == 6723 ? kButton : in(id, {6603, 6604, 6605, 6606}) ? kRadioButton : kCheckBox;
    case 16:
      if (in(id, {6817, 6801, 6802})) return kGroupBox;
      return id == 6806 ? kButton : in(id, {6315, 6316, 6317}) ? kRadioButton : kCheckBox;
    case 18:
      return in(id, {6151, 6171, 6181}) ? kGroupBox : in(id, {6154, 6153, 6152}) ? kRadioButton : kCheckBox;
    case 21:
      return in(id, {6262, 6318}) ? kGroupBox : id == 6269 ? kButton : in(id, {6263, 6267}) ? kRadioButton : kCheckBox;
    case 22:
      return id == 6271 ? kGroupBox : kRadioButton;
    default:
      // Serves the page numbers without a case of their own, page 23 among them.
      return in(id, {6312, 6324, 6344}) ? kGroupBox : kCheckBox;
  }
}

// The right edge a check box or radio button of the editing pages stops at.
int32_t editing_limit(uint32_t page, int32_t x) {
  // The column's left edge identifies the limit. 0 means that row_width applies none; column 199
  // is limited on page 4 only.
  switch (x) {
    case 199: return page == 4 ? 635 : 0;
    case 215: return 328;
    case 217: return 621;
    case 229: return 408;
    case 356: return 564;
    case 433: return 851;
    case 593:
    case 611: return 784;
    case 649: return 814;
    default: return 0;
  }
}

// The right edge of a check box or radio button of the option pages.
int32_t option_limit(uint32_t page, int32_t id, int32_t x) {
  // Page 15 decides by id because its limits do not follow the column. The other option pages go
  // by the left edge, with 732 for columns not named.
  if (page == 15) return id >= 6908 && id <= 6916 ? 714 : 854;
  switch (x) {
    case 274: return 497;
    case 304: return id == 6808 ? 568 : 570;
    case 320: return 382;
    case 322: return 570;
    case 323: return 705;
    case 386: return 520;
    case 521: return 767;
    case 532: return 758;
    case 572:
    case 581: return 724;
    default: return 732;
  }
}

int32_t row_width(uint32_t page, const LayoutRow& r) {
  const int32_t x = r.rect[0], w = r.rect[2], id = r.id;
  switch (page) {
    case 0: return id == 6134 ? 125 : 264;
    case 1: return id >= 6102 && id <= 6130 ? 212 : id >= 6016 && id <= 6022 ? 118 : 171;
    case 2: return 247;
    case 3:
    case 4:
    case 6: {
      const int32_t limit = editing_limit(page, x);
      // The text gets 8 more units than its layout row, unless that would pass the column's limit:
      // with x = 215 and w = 120, min(128, 328 - 215) gives 113.
      return limit ? std::min(w + 8, limit - x) : w + 8;
    }
    case 5: return id >= 7102 && id <= 7114 ? 119 : 182;
    case 7:
      // These ids have to be tested before the general rule at the end of the case, which would
      // give them a width reaching to 776.
      if (id == 6432 || id == 6433) return 605;
      if (id == 6421) return 22;
      if (id >= 6402 && id <= 6404) return 172;
      // Makes the remaining controls end at 776 whatever column they start in.
      return 776 - x;
    case 8: return id == 6416 ? 23 : id == 6431 ? 510 : 290;
    case 9: return id == 6427 ? 190 : 300;  // 190: room for the text in the interface font
    case 11: return id == 6507 ? 294 : 484;
    case 12: return id >= 7162 && id <= 7164 ? 150 : 235;
    case 13:
    case 15:
    case 17:
    case 19:
    // Leaves 65 units more for the text, up to the limit: with x = 320 and w = 40 on page 17,
    // min(105, 382 - 320) gives 62.
    case 20: return std::min(w + 65, option_limit(page, id, x) - x);
    case 14: return in(id, {6603, 6604, 6605, 6606}) ? 186 : in(id, {6601, 6616}) ? 350 : 73;
    case 16: return id == 6804 ? w + 36 : 411;
    case 18: return id >= 6183 && id <= 6190 ? 226 : 384;
    case 21: return in(id, {6263, 6267}) ? 331 : id == 6319 ? 112 : 219;
    case 22: return 365;
    // Columns 239 and 577 hold narrow controls of 219; any other column gets the full 613.
    default: return x == 239 || x == 577 ? 219 : 613;
  }
}

ControlRect row_rect(uint32_t page, const LayoutRow& r, int32_t kind) {
  const ControlRect own{r.rect[0], r.rect[1], r.rect[2], r.rect[3]};
  // Group boxes and buttons keep the rectangle of the layout. Only check boxes and radio buttons
  // are widened and moved.
  if (kind != kCheckBox && kind != kRadioButton) return own;
  // This box keeps its layout rectangle too, so row_width is not asked about it.
  if (page == 12 && r.id == 6512) return own;
  // The two boxes whose Spanish text takes two lines are as high as them.
  const int32_t height = page == 5 ? 20 : r.id == 6163 && page == 19 ? 36 : r.id == 6616 && page == 14 ? 33 : 19;
  // The control is placed 2 units higher than its row: a row at y = 50 becomes a box at 48, with a
  // height of 19 unless one of the cases above applies.
  return ControlRect{r.rect[0], r.rect[1] - 2, row_width(page, r), height};
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  // The search resumes behind the inserted text, so a replacement that contains the searched text
  // is not replaced again. The searched text must not be empty, as it would be found at every
  // position without end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The label a row shows: the builder's own text when the page gives one.
std::string row_label(const AppState& s, uint32_t page, const LayoutRow& r) {
  const bool es = s.settings.spanish;
  // A "text" entry of the builder with the same id replaces the layout's label.
  // create_builder_controls skips such entries, because they are used up here.
  for (const PageControl* c : page_controls(page))
    if (c->kind == "text" && c->id == r.id) return c->label(es);
  if (page == 0) return replace_all(r.label(es), "Zavuzev++", "Pellucor");
  return r.label(es);
}

// ---- the states controls start with ----

bool page_checked(const AppState& s, uint32_t page, int32_t id) {
  // Tells whether a check box or radio button starts marked. Several boxes are worded the opposite
  // way to their setting, hence the negations. The function only reads; the handlers of each page
  // write the same values back, so a changed mapping has to be changed on both sides.
  const Settings& st = s.settings;
  switch (page) {
    case 0:
      if (id == 6122) return !st.menu;
      // The box shows the state in effect: force_hide_quick_off makes it clear even when the
      // setting is on.
      if (id == 6132) return st.bars.hide_quick && !s.force_hide_quick_off;
      if (id == 6134) return !st.status;
      return false;
    case 2:
      switch (id) {
        // A session started without a tab bar shows the box as checked although the setting may
        // still have the bar on.
        case 6118: return !st.tabs || s.no_tabbar;
        case 6120: return st.bars.vertical;
        case 6119: return st.bars.multi_line;
        case 6108: return !st.bars.drag;
        case 6113: return st.bars.double_close;
        case 6121: return st.bars.quit_empty;
        case 6107: return st.bars.reduce;
        case 6128: return icon_theme(st).tabs == 1;
        case 6109: return st.bars.dim;
        case 6110: return st.bars.stripe;
        case 6112: return st.bars.close;
        case 6115: return st.bars.pin;
        case 6135: return st.bars.pinned_only;
        case 6111: return st.bars.inactive;
        default: return false;
      }
    case 3:
    case 4:
      return check_state_editing_pages(st, id);
    case 5: {
      // Following the system comes first, so st.dark decides between the other two modes only when
      // follow is off.
      const int32_t mode = st.palette.follow ? 7133 : st.dark ? 7132 : 7131;
      static constexpr std::pair<uint8_t, int32_t> kTones[] = {{0, 7102}, {1, 7103}, {2, 7104}, {3, 7105},
                                                                {4, 7107}, {5, 7108}, {6, 7109}, {32, 7115}};
      // Serves as the fallback: a stored tone that is not in the table marks 7102. The table is
      // needed because ids and values do not run in step, for example 4 with 7107 and 32 with
      // 7115.
      int32_t tone = 7102;
      for (const auto& [value, control] : kTones)
        if (value == st.palette.tone) tone = control;
      // The page has two groups of radio buttons, so one mode and one tone are marked at the same
      // time.
      return id == mode || id == tone;
    }
    case 6:
      // While a held pair exists it is shown in place of the settings: its first value for 6223,
      // its second for 6296.
      if (id == 6223) return s.held_history ? s.held_history->first : st.history;
      if (id == 6296) return s.held_history ? s.held_history->second : st.view.indicator;
      return check_state_editing_pages(st, id);
    case 7:
      return id == 6432 ? st.new_on_launch : id == 6433 ? st.title_content : false;
    case 8:
      // The three radio buttons stand for modes 0 to 2. Mode 2, button 6416, is the one whose
      // folder field finish_page enables.
      if (id >= 6414 && id <= 6416) return st.directory_mode == static_cast<uint64_t>(id - 6414);
      return id == 6431 && st.drop_open_files;
    case 9:
      switch (id) {
        case 6305: return !st.verify_recent;
        case 6424: return st.recent_submenu;
        // One number holds three choices: 0 marks 6425, a negative value 6426, and a length such
        // as 25 marks 6427.
        case 6425: return st.recent_length == 0;
        case 6426: return st.recent_length < 0;
        case 6427: return st.recent_length >= 1;
        default: return false;
      }
    case 11:
      // A held value is shown before the setting, as for the held history on page 6.
      if (id == 6507) return s.held_compact_languages ? *s.held_compact_languages : st.bars.compact_languages;
      return id == 6335 && st.edit.sql_escape;
    case 13:
    case 15:
    case 17:
    case 19:
    case 20:
      return check_state_option_pages(st, id);
    case 14:
      switch (id) {
        case 6601: return st.edit.print_numbers;
        case 6616: return st.print.form_feed;
        case 6603:
        case 6604:
        case 6605:
        // Modes 0 to 3 follow the ids, so print_color 2 marks 6605.
        case 6606: return st.edit.print_color == static_cast<uint64_t>(id - 6603);
        // Bit 1 of the style belongs to the first box of each band and bit 2 to the second, as
        // apply_print_control writes them.
        case 6706: return (st.print.bands[0].style & 1) != 0;
        case 6707: return (st.print.bands[0].style & 2) != 0;
        case 6717: return (st.print.bands[1].style & 1) != 0;
        case 6718: return (st.print.bands[1].style & 2) != 0;
        default: return false;
      }
    case 16:
      return id == 6309 ? st.session : id == 6825 ? st.keep_absent : id == 6804 && st.custom_backup;
    case 18:
      // The three ids stand for 0, 2 and 1 in this order, matching apply_instance_date_control.
      if (id == 6154) return st.instances == 0;
      if (id == 6153) return st.instances == 2;
      if (id == 6152) return st.instances == 1;
      if (id == 6175) return st.reverse_date;
      if (id >= 6183 && id <= 6190) return st.keep_panel[static_cast<size_t>(id - 6183)];
      return false;
    case 21: {
      const SyncState* sync = owned_sync_state(s.instance.folder);
      // No sync state counts the same as no folder, which marks 6263.
      const bool has_folder = sync && sync->sync_folder;
      if (id == 6263) return !has_folder;
      if (id == 6267) return has_folder;
      if (id == 6319) return st.edit.link_style != 0;
      // Reads the style that apply_cloud_link_control composes: styles 1 and 3 include this box,
      // and 3 and 4 include the next one.
      if (id == 6320) return st.edit.link_style == 1 || st.edit.link_style == 3;
      if (id == 6350) return st.edit.link_style >= 3;
      return false;
    }
    case 22: {
      static constexpr std::pair<Provider, int32_t> kEngines[] = {{Provider::Custom, 6276},
                                                                   {Provider::DuckDuckGo, 6272},
                                                                   {Provider::Google, 6273},
                                                                   {Provider::Yahoo, 6275},
                                                                   {Provider::StackOverflow, 6279}};
      for (const auto& [provider, control] : kEngines)
        if (control == id) return st.search_engine.provider == provider;
      return false;
    }
    case 23:
      switch (id) {
        case 6313: return st.silent_reload;
        case 6325: return st.goto_end;
        case 6114: return st.task_list;
        case 6117: return st.mru;
        case 6345: return st.tab_peek;
        case 6346: return st.map_peek;
        case 6360: return st.mute;
        case 6334: return st.detect_encoding;
        case 6331: return st.bars.short_title;
        case 6361: return st.save_all_confirm;
        case 6366: return st.folder_links;
        default: return false;
      }
    default:
      return false;
  }
}

// The fixed moment the date samples of page 18 show.
const LocalDateTime kSampleMoment{1985, 10, 26, 16, 24, 42};

const std::vector<std::string>& font_names(AppState& s) {
  std::vector<std::string>& names = s.preferences.font_names;
  // The list is built on first use and kept in the dialog's state. As the default font is put in
  // front, a built list is never empty, so this test does not repeat the work.
  if (names.empty()) {
    names = filter_font_names(font_family_names());
    // filter_font_names has removed this name from the families, so it appears once, at row 0,
    // which start_state also uses as the fallback.
    names.insert(names.begin(), "MS Shell Dlg");
  }
  return names;
}

// Returns the first exact match, with upper and lower case distinct, or -1. Callers that need a
// valid row raise -1 to 0.
int32_t index_of(const std::vector<std::string>& list, std::string_view value) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == value) return static_cast<int32_t>(i);
  return -1;
}

// Page 14's font faces and sizes: the default, the families, then the
// bands' own; 6 to 14, then the bands' own.
void fill_print_lists(AppState& s) {
  PreferencesDialogState& p = s.preferences;
  // The empty name in row 0 stands for the default font; a band without a font finds it there.
  p.print_font_names = {""};
  // Passing one name at a time uses the filter as a yes or no test, so names it would drop do not
  // enter the list.
  for (const std::string& name : font_family_names())
    if (!name.empty() && filter_font_names({name}).size() == 1) p.print_font_names.push_back(name);
  // A font chosen earlier may not be installed here. Adding it lets the page show the band's
  // choice instead of falling back to row 0.
  for (const Band& band : s.settings.print.bands)
    if (index_of(p.print_font_names, band.font) < 0) p.print_font_names.push_back(band.font);
  p.print_font_sizes.clear();
  for (uint8_t size = 6; size <= 14; ++size) p.print_font_sizes.push_back(size);
  // Sizes 6 to 14 take rows 0 to 8, so a band of size 20 is appended as row 9. Size 0 is not
  // added, and start_state then finds no row for it.
  for (const Band& band : s.settings.print.bands)
    if (band.size != 0 && std::find(p.print_font_sizes.begin(), p.print_font_sizes.end(), band.size) ==
                              p.print_font_sizes.end())
      p.print_font_sizes.push_back(band.size);
  // Forgets the field used on an earlier visit, so the insert button waits until a field of the
  // new page has been used.
  p.band_field.reset();
}

// Keeps an unset path empty instead of passing it to display_path.
std::string display_of(const std::string& path) { return path.empty() ? std::string() : display_path(path); }

// The code page list's selection: the row of `new_encoding`'s code page.
int32_t code_page_index(const Settings& st) {
  // Only a legacy encoding has a code page to look for; for the other kinds the list starts
  // without a selection.
  if (st.new_encoding.kind != EncodingKind::Legacy) return -1;
  const auto rows = choice_rows(6422);
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i]->value == st.new_encoding.code_page) return static_cast<int32_t>(i);
  return -1;
}

std::string decimal(uint64_t value) { return std::to_string(value); }

// Dynamic texts of the builder's controls; none keeps the table's label.
std::optional<std::string> start_text(AppState& s, uint32_t page, int32_t id) {
  // Gives the current text of a control. For an id without a case the result is empty and the
  // caller falls back to the label. For a list the text holds all rows, in the order start_state
  // counts them.
  const Settings& st = s.settings;
  const bool es = st.spanish;
  switch (id) {
    case kDialogFontList: return joined(font_names(s));
    case 6137: return decimal(st.bars.caption_limit);
    // The same clamp as in start_state keeps the number shown equal to the slider's position, even
    // if a stored value lies outside 1 to 6.
    case 6657: return decimal(std::clamp<uint64_t>(st.view.frame_width, 1, 6));
    case 6232: return decimal(st.view.border_width);
    case 6238: {
      std::string text;
      // Writes the columns with single spaces between them: 80 and 120 give "80 120".
      for (uint64_t column : st.view.edges) text += (text.empty() ? "" : " ") + decimal(column);
      return text;
    }
    case 6242: return decimal(st.edit.padding);
    // Without a right padding of its own, the view uses the general padding, so that number is
    // shown.
    case 6243: return decimal(st.view.padding_right.value_or(st.edit.padding));
    case 6244: return decimal(st.edit.center_divisor);
    case 6412: {
      std::vector<std::string> labels;
      for (const auto& entry : default_language_entries(s)) labels.push_back(entry.second);
      return joined(labels);
    }
    case 6422:
    case 6724:
    case 6347:
    case 6307:
    case 6362: return choice_list_text(es, id);
    case 6417: return display_of(st.directory.string());
    case 6461: return decimal(st.recent_limit);
    // Zero and negative lengths stand for the other two choices of the page, so the field shows 0
    // for them.
    case 6463: return decimal(st.recent_length < 1 ? 0 : static_cast<uint64_t>(st.recent_length));
    case 6509: return joined(indent_language_names());
    case 6608:
    case 6609:
    case 6610:
    case 6611: return decimal(st.print.margin[static_cast<size_t>(id - 6608)]);
    case 6701:
    case 6702:
    case 6703: return st.print.bands[0].text[static_cast<size_t>(id - 6701)];
    case 6712:
    case 6713:
    case 6714: return st.print.bands[1].text[static_cast<size_t>(id - 6712)];
    case 6704:
    // Uses the list prepared by fill_print_lists, which is why build_page runs that before
    // creating any control.
    case 6715: return joined(s.preferences.print_font_names);
    case 6705:
    case 6716: {
      std::vector<std::string> sizes;
      for (uint8_t size : s.preferences.print_font_sizes) sizes.push_back(decimal(size));
      return joined(sizes);
    }
    case 6911: return decimal(st.find.threshold);
    case 6915: return decimal(st.find.fill_limit);
    case 6820: return decimal(st.interval);
    case 6823: return display_path((std::filesystem::path(s.instance.folder) / "session.json").string());
    case 6805: return display_of(st.backup_directory.string());
    case 6812: return decimal(st.completion_min);
    case 6861:
    case 6864:
    // The first fields lie three ids apart: 6864 gives 3 / 3 = 1, the second pair. The second
    // fields below subtract 6862 for the same result.
    case 6867: return char_text(st.edit.custom_pairs[static_cast<size_t>((id - 6861) / 3)].first);
    case 6862:
    case 6865:
    case 6868: return char_text(st.edit.custom_pairs[static_cast<size_t>((id - 6862) / 3)].second);
    case 6173: return st.timestamp;
    // Uses the stored legacy flag, because an older picture keeps its own reading until it is
    // edited.
    case 6174: return format_date_time(st.timestamp, st.legacy_timestamp, kSampleMoment);
    case 6164: return st.edit.extra_word;
    // The ids 6253 and 6254 also occur on the editing pages, as a button and a radio button.
    // Without the page test those would get a delimiter as their text.
    case 6253: return page == 19 ? std::optional<std::string>(char_text(st.edit.delimiters.first)) : std::nullopt;
    case 6254: return page == 19 ? std::optional<std::string>(char_text(st.edit.delimiters.second)) : std::nullopt;
    case 7145: return decimal(st.edit.large_mb);
    case 6268: {
      const SyncState* sync = owned_sync_state(s.instance.folder);
      return sync && sync->sync_folder ? display_path(*sync->sync_folder) : std::string();
    }
    case 6265: return st.edit.schemes;
    case 6277: return st.search_engine.custom;
    case 6278: return std::string(es ? "Ejemplo: " : "Example: ") + kSampleSearchAddress;
    case 6321: return st.session_ext;
    case 6336: return st.workspace_ext;
    default: break;
  }
  // The twelve custom colours map to entries 0 to 11; the mask keeps the low 24 bits of the stored
  // value.
  if (page == 5 && id >= 7160 && id <= 7171)
    return colour_text(st.palette.custom[static_cast<size_t>(id - 7160)] & 0xFFFFFF);
  return std::nullopt;
}

// States of the builder's controls: a selected index or a position; -1 for
// a list without a selection (which the toolkit also creates disabled).
int32_t start_state(AppState& s, uint32_t page, int32_t id) {
  // Gives a list's selected row or a slider's position. Stored values are forced into the
  // control's range here without changing the setting, so opening a page does not alter it.
  const Settings& st = s.settings;
  switch (id) {
    case 6124: return st.spanish ? 0 : 1;
    case 7167: {
      const uint64_t size = s.held_dialog_size.value_or(st.dialog_size);
      const auto& sizes = dialog_sizes();
      // Starts at row 1 because row 0 is also the answer for a size that is not in the list. A
      // size of 12 gives row 4.
      for (size_t i = 1; i < sizes.size(); ++i)
        if (static_cast<uint64_t>(sizes[i]) == size) return static_cast<int32_t>(i);
      return 0;
    }
    // A font that is no longer in the list selects row 0, the default dialog font.
    case kDialogFontList: return std::max(0, index_of(font_names(s), s.held_dialog_font.value_or(st.dialog_font)));
    case 6140: return static_cast<int32_t>(st.profile);
    case 6656: return static_cast<int32_t>(std::clamp<uint64_t>(st.view.frame_width, 1, 6));
    case 6218: return static_cast<int32_t>(std::min<uint64_t>(st.edit.caret_width, 3));
    // A blink time of 0 is shown at the upper end, 2500. Other values are kept between 50 and
    // 2500.
    case 6220: return st.edit.blink == 0 ? 2500 : static_cast<int32_t>(std::clamp<uint64_t>(st.edit.blink, 50, 2500));
    case 6233: return static_cast<int32_t>(std::min<uint64_t>(st.view.border_width, 30));
    case 6240: return static_cast<int32_t>(std::min<uint64_t>(st.edit.padding, 30));
    case 6241: return static_cast<int32_t>(std::min<uint64_t>(st.view.padding_right.value_or(st.edit.padding), 30));
    case 6224: return static_cast<int32_t>(std::clamp<uint64_t>(st.edit.center_divisor, 3, 9));
    case 6412: {
      // The entries are built again in the order start_text used, so the index matches the visible
      // rows. An unknown language selects row 0.
      const auto entries = default_language_entries(s);
      for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].first == st.new_language) return static_cast<int32_t>(i);
      return 0;
    }
    case 6422: return code_page_index(st);
    case 6509: return 0;
    // The list of variables starts without a selection, so the insert button does nothing until
    // one is chosen.
    case 6724: return -1;
    case 6704:
    case 6715: {
      const Band& band = st.print.bands[id == 6704 ? 0 : 1];
      return std::max(0, index_of(s.preferences.print_font_names, band.font));
    }
    case 6705:
    case 6716: {
      const Band& band = st.print.bands[id == 6705 ? 0 : 1];
      const auto& sizes = s.preferences.print_font_sizes;
      auto at = std::find(sizes.begin(), sizes.end(), band.size);
      // A size of 0 has no row, so the list starts without a selection.
      return at == sizes.end() ? -1 : static_cast<int32_t>(at - sizes.begin());
    }
    case 6873: return static_cast<int32_t>(std::clamp<uint64_t>(st.completion_min, 1, 9));
    // The inverse of the choice in apply_misc_control: watch off is row 2, whatever watch_all
    // holds.
    case 6347: return !st.watch ? 2 : st.watch_all ? 1 : 0;
    case 6307: return static_cast<int32_t>(std::min<uint64_t>(st.tray, 3));
    // Without DirectWrite row 0 is shown, while the stored technology remains as it is.
    case 6362: return directwrite_usable() ? static_cast<int32_t>(std::min<uint64_t>(st.technology, 4)) : 0;
    case 6364: return static_cast<int32_t>(std::min<uint8_t>(st.updates.mode, 2));
    case 7134: return -1;
    case 4001:
    case 4002:
    case 4003:
    case 6501:
    case 6502: return -1;
    default: break;
  }
  if (page == 12 && id == 6510) return 0;
  return 0;
}

// Controls the builder leaves out.
bool present(const AppState& s, int32_t id) {
  // The update controls are created only when there is an update state; all the others are
  // present.
  if (id == 6365 || id == 6364) return s.update_state.has_value();
  return true;
}

// The choices of the pages that show no text of their own, each beside the
// control whose value it chooses: what their tooltips and a screen reader
// call them.
struct UnlabelledChoice {
  int32_t id;
  Text name;
};
const UnlabelledChoice kUnlabelledChoices[] = {
    {6421, {"P\u00E1gina de c\u00F3digos de la lista", "Code page from the list"}},
    {6416, {"Carpeta indicada", "The folder given"}},
};

void create_rows(AppState& s, uint32_t page) {
  for (const LayoutRow* row : page_rows(page)) {
    const int32_t kind = row_kind(page, row->id);
    // Only check boxes and radio buttons have a mark to start with; group boxes and buttons get 0.
    const int32_t state = kind == kCheckBox || kind == kRadioButton ? (page_checked(s, page, row->id) ? 1 : 0) : 0;
    // A negative id stands for a row without one and is passed on as 0, so it cannot be addressed
    // later.
    add_control(kDialog, kind, row->id < 0 ? 0 : row->id, row_rect(page, *row, kind), row_label(s, page, *row), state);
    // Controls whose label shows no text get a name here, as soon as they exist.
    for (const UnlabelledChoice& choice : kUnlabelledChoices)
      if (choice.id == row->id) name_control(kDialog, choice.id, choice.name.pick(s.settings.spanish));
  }
}

void create_builder_controls(AppState& s, uint32_t page) {
  const bool es = s.settings.spanish;
  for (const PageControl* c : page_controls(page)) {
    // Entries of kind "text" have already served as labels in row_label, so creating them would
    // show the text twice.
    if (c->kind == "text" || !present(s, c->id)) continue;
    const ControlRect rect{c->rect[0], c->rect[1], c->rect[2], c->rect[3]};
    // One sample entry becomes two labels without an id: the date picture at its own place and,
    // beside it at x = 377, the same picture filled in for the fixed moment.
    if (c->kind == "sample") {
      add_control(kDialog, kRightLabel, 0, rect, c->label(es), 0);
      add_control(kDialog, kLabel, 0, {377, rect.y, 203, 18}, convert_date_picture(c->label(es), kSampleMoment), 0);
      continue;
    }
    const int32_t kind = page_control_kind(c->kind);
    // Labels show their mnemonic marks as the controls beside them do not.
    const bool label = kind == kLabel || kind == kRightLabel || kind == kPlainLabel;
    const std::string fixed = label ? strip_mnemonics(c->label(es)) : c->label(es);
    // A control with id 0 always keeps its fixed label, as neither dynamic texts nor states can be
    // looked up for it.
    std::string text = c->id != 0 ? start_text(s, page, c->id).value_or(fixed) : fixed;
    int32_t state = kind == kCheckBox ? 0 : c->id != 0 ? start_state(s, page, c->id) : 0;
    add_control(kDialog, kind, c->id, rect, text, state);
  }
}

// What each page does once its controls exist.
void finish_page(AppState& s, uint32_t page) {
  // Runs when all controls of the page exist, because enabling and reading them by id needs them
  // in the dialog. The handlers repeat these conditions after a change, so a rule altered here has
  // to be altered there as well.
  const Settings& st = s.settings;
  switch (page) {
    case 1:
      refresh_toolbar_page(s);
      break;
    case 2: {
      // Reads the box back instead of the setting, since the box also takes account of a session
      // without a tab bar.
      const bool hidden = checked(6118);
      for (int32_t id : {6120, 6119, 6108, 6113, 6121, 6107, 6128, 6109, 6110, 6112, 6115, 6135, 6111})
        enable_id(id, !hidden);
      // The loop above has enabled everything; this narrows it. Box 6135 needs pin buttons, and
      // 6111 needs close or pin buttons.
      if (!hidden) {
        enable_id(6135, st.bars.pin);
        enable_id(6111, st.bars.close || st.bars.pin);
      }
      break;
    }
    case 4:
      enable_id(6523, st.edit.multiple);
      break;
    case 5: {
      for (int32_t id : {7102, 7103, 7104, 7105, 7107, 7108, 7109, 7115}) enable_id(id, st.dark);
      // The twelve colours and their buttons can be used only in dark mode with the custom tone;
      // either condition alone is not enough.
      const bool custom = st.dark && st.palette.tone == kCustomTone;
      for (int32_t k = 0; k < 12; ++k) {
        enable_id(7160 + k, custom);
        enable_id(7180 + k, custom);
      }
      enable_id(7130, custom);
      enable_id(7134, custom);
      break;
    }
    case 6:
      // The option applies to exactly one edge column; with none or several it is disabled.
      enable_id(6213, st.view.edges.size() == 1);
      break;
    case 7:
      refresh_new_document_page(s);
      break;
    case 8:
      // Mode 2 is the fixed folder, the only mode that needs the path and its button.
      enable_id(6417, st.directory_mode == 2);
      enable_id(6418, st.directory_mode == 2);
      break;
    case 9:
      enable_id(6463, st.recent_length >= 1);
      break;
    case 10: {
      enable_id(4004, false);
      enable_id(4007, false);
      show_id(4006, false);
      fill_association_page(s);
      break;
    }
    case 11:
      // Both language lists start without a selection, so the two buttons start disabled.
      enable_id(6503, false);
      enable_id(6504, false);
      break;
    case 12:
      refresh_indent_page(s, true);
      break;
    case 13:
    case 15:
    case 17:
    case 19:
    case 20:
      update_option_page_enabling(s, page);
      break;
    case 14:
      // A list created without a selection is also created disabled, so these have to be enabled
      // explicitly.
      enable_id(6724, true);
      enable_id(6705, true);
      enable_id(6716, true);
      break;
    case 16:
      refresh_backup_page(s);
      break;
    case 21: {
      const bool on = st.edit.link_style != 0;
      for (int32_t id : {6320, 6350, 6265}) enable_id(id, on);
      const SyncState* sync = owned_sync_state(s.instance.folder);
      // Shows the option that matches the stored folder and fills the message line, which needs
      // the path controls to exist.
      refresh_cloud_controls(s, sync && sync->sync_folder);
      break;
    }
    case 22:
      enable_id(6277, st.search_engine.provider == Provider::Custom);
      break;
    case 23:
      enable_id(6313, st.watch);
      enable_id(6325, st.watch);
      enable_id(6117, st.task_list);
      enable_id(6362, directwrite_usable());
      break;
    default:
      break;
  }
}

}  // namespace

// ---- control access ----

bool checked(int32_t id) { return control_checked(kDialog, id); }
void mark(int32_t id, bool on) { set_control_checked(kDialog, id, on); }
void enable_id(int32_t id, bool on) { enable(kDialog, id, on); }
void show_id(int32_t id, bool on) { host::show_control(kDialog, id, on); }
std::string text_of(int32_t id) { return control_text(kDialog, id); }
uint64_t number_of(int32_t id) { return control_number(kDialog, id); }
void set_text(int32_t id, std::string_view text) { set_control(kDialog, id, text); }
// A list reports its selected row as text. An empty text or one with a minus sign means no
// selection and becomes -1, which callers test before using the row as an index.
int64_t selected_of(int32_t id) {
  const std::string text = text_of(id);
  if (text.empty() || text[0] == '-') return -1;
  return static_cast<int64_t>(parse_control_number(text));
}

void save(AppState& state) { save_settings_now(state); }

// Sends the interface state first and then applies the settings to the open views.
void push_and_apply(AppState& state) {
  push_ui_state(state);
  apply_settings_to_views(state);
}

void notice(std::string_view title, std::string_view text) { message_box(title, text, {"OK"}, 0); }

void notice(AppState& state, std::string_view title_es, std::string_view title_en, std::string_view es,
            std::string_view en) {
  const bool spanish = state.settings.spanish;
  notice(spanish ? title_es : title_en, spanish ? es : en);
}

// ---- the page ----

void build_page(AppState& state, uint32_t page) {
  // A tab bar that shows no close or pin button has no buttons on inactive tabs.
  if (page == 2 && !state.settings.bars.close && !state.settings.bars.pin) state.settings.bars.inactive = false;
  // Has to come before the controls, whose rows and selections are taken from these lists.
  if (page == 14) fill_print_lists(state);
  if (page == 11) {
    auto [offered, left_out] = split_languages(state.settings);
    const bool es = state.settings.spanish;
    // Sorts each list by the name shown in the interface language. Languages with equal names keep
    // the order of the language table.
    for (auto* list : {&offered, &left_out})
      if (list->size() >= 2)
        std::stable_sort(list->begin(), list->end(), [es](const std::string& a, const std::string& b) {
          return language_display_name(a, es) < language_display_name(b, es);
        });
    // The lists are stored in the order shown, so row i of list 6501 is entry i of the first list,
    // and 6502 belongs to the second.
    state.preferences.language_lists = {std::move(offered), std::move(left_out)};
  }
  create_rows(state, page);
  create_builder_controls(state, page);
  // These two lists get their rows after creation, as start_text has no case for them.
  if (page == 11) {
    for (int32_t list = 0; list < 2; ++list) {
      std::vector<std::string> names;
      for (const std::string& label : state.preferences.language_lists[static_cast<size_t>(list)])
        names.push_back(language_display_name(label, state.settings.spanish));
      set_text(6501 + list, joined(names));
    }
  }
  finish_page(state, page);
}

// Decides by id alone for the editing pages 3, 4 and 6, so an id used here must mean the same on
// all three. Ids it does not know start unmarked.
bool check_state_editing_pages(const Settings& st, int32_t id) {
  const ViewOptions& v = st.view;
  const EditingPreferences& e = st.edit;
  switch (id) {
    // The three tests exclude one another: without highlighting only this one holds, and otherwise
    // the frame flag decides between the next two.
    case 6652: return !st.highlight;
    case 6653: return st.highlight && !v.frame;
    case 6654: return st.highlight && v.frame;
    case 6228:
    case 6229:
    // The three buttons stand for wrap_indent 0 to 2, so 1 marks 6229.
    case 6230: return v.wrap_indent == static_cast<uint64_t>(id - 6228);
    case 6215: return v.smooth;
    case 6245: return e.virtual_space;
    case 6246: return v.fold_toggle;
    case 6239: return v.keep_selection;
    case 6214: return e.copy_line;
    case 6225: return v.single_foreground;
    case 6236: return e.scroll_past;
    case 6234: return v.plain_scroll;
    case 6266: return v.disable_drag;
    case 6522: return e.multiple;
    case 6523: return e.multi_type;
    // Bit 0 chooses between two radio buttons and the rest of the value sets a separate box. With
    // eol_mode 3, both 6248 and 6250 are marked.
    case 6248: return (v.eol_mode & 1) != 0;
    case 6249: return (v.eol_mode & 1) == 0;
    case 6250: return v.eol_mode > 1;
    // Marked only when neither of the other forms is active.
    case 6254: return !st.npc_hex && !v.npc_identity;
    case 6255: return st.npc_hex;
    case 6256: return v.npc_color;
    case 6258: return st.include_controls;
    case 6259: return v.block_c0;
    // The folder styles run against the ids: 3 is 6202 and 0 is 6205. With folding off none of the
    // four is marked, and 6226 is marked instead.
    case 6202: return st.folds && v.folder == 3;
    case 6203: return st.folds && v.folder == 2;
    case 6204: return st.folds && v.folder == 1;
    case 6205: return st.folds && v.folder == 0;
    case 6226: return !st.folds;
    case 6235: return !v.border;
    case 6213: return v.edge_background;
    case 6206: return st.numbers;
    case 6292: return v.dynamic_width;
    case 6293: return !v.dynamic_width;
    case 6207: return st.bookmarks;
    default: return false;
  }
}

// Gives the starting marks for the option pages; apply_option_page_control stores the same
// settings under the same ids.
bool check_state_option_pages(const Settings& st, int32_t id) {
  const EditingPreferences& e = st.edit;
  const FindPreferences& f = st.find;
  switch (id) {
    case 6352: return e.mark_case;
    case 6353: return e.mark_word;
    case 6327: return e.tags;
    case 6328: return e.tag_attrs;
    case 6330: return e.tag_non_html;
    case 6326: return st.highlight_words;
    case 6340: return e.smart_other;
    case 6332: return e.smart_case;
    case 6338: return e.smart_word;
    case 6339: return e.smart_find;
    case 6913: return f.fill_directory;
    case 6908: return f.fill_selected;
    case 6909: return f.fill_caret;
    case 6902: return f.mono;
    case 6903: return f.keep_open;
    case 6906: return st.finder.single;
    case 6917: return st.finder.ignore_unsaved;
    case 6808: return st.completion;
    case 6809:
    // Subtracting 6808 gives type 1 for 6809 and 2 for 6810. Type 3 belongs to 6816, which does
    // not continue the row and so has its own case.
    case 6810: return e.completion_type == static_cast<uint64_t>(id - 6808);
    case 6816: return e.completion_type == 3;
    case 6872: return e.brief;
    case 6815: return st.call_tip;
    case 6870: return e.accept_tab;
    case 6871: return e.accept_enter;
    // Shown only where it has an effect. With completion off or type 1 the box is clear even if
    // the setting is still on.
    case 6824: return e.ignore_numbers && st.completion && e.completion_type != 1;
    case 6852: return e.pairs[0];
    case 6853: return e.pairs[1];
    case 6854: return e.pairs[2];
    // Entries 3 and 4 are exchanged relative to the ids, in step with the handler that stores
    // them.
    case 6855: return e.pairs[4];
    case 6856: return e.pairs[3];
    case 6857: return e.auto_tags;
    case 6162: return !e.custom_word;
    case 6163: return e.custom_word;
    case 6256: return e.delimiter_all;
    case 7143: return e.large;
    // The box has the opposite sense of large_wrap.
    case 7150: return !e.large_wrap;
    case 7148: return e.large_completion;
    case 7149: return e.large_smart;
    case 7147: return e.large_braces;
    case 7151: return e.large_links;
    case 7152: return e.suppress_2gb;
    default: return false;
  }
}

// Returns pairs of the stored language name and the text shown. start_text and start_state both
// count rows in this order. A choice row with no matching language is left out, so rows cannot be
// counted from the choice table itself.
std::vector<std::pair<std::string, std::string>> default_language_entries(const AppState& state) {
  std::vector<std::pair<std::string, std::string>> entries;
  const bool es = state.settings.spanish;
  const auto& table = languages_table();
  for (const ChoiceRow* row : choice_rows(6412)) {
    for (const Language& language : table) {
      if (language.language_id != static_cast<uint32_t>(row->value)) continue;
      // The user language id alone does not identify one language, so the name has to match as
      // well.
      if (row->value == static_cast<int32_t>(kUserLanguageId) && language.name != row->en) continue;
      entries.emplace_back(language.name, row->label(es));
      break;
    }
  }
  // A user-defined language is listed under the name its user gave it, not
  // the key documents know it by.
  for (const ProfileUserLanguage& user : state.user_languages.languages) {
    const Language& language = user.language;
    // Without a label the name is shown. A leading "udl:" is removed from the text only:
    // "udl:Notes" is shown as "Notes", while the pair keeps the full name as its key.
    std::string shown = !language.label.empty() ? language.label : language.name;
    if (shown.rfind("udl:", 0) == 0) shown.erase(0, 4);
    entries.emplace_back(language.name, shown);
  }
  return entries;
}

std::vector<std::string> indent_language_names() {
  // The extra first row moves the table down by one: list row 3 is entry 2 of the indentation
  // table.
  std::vector<std::string> names{"[Default]"};
  for (const IndentationRow& row : indentation_table()) names.push_back(row.label);
  return names;
}

// Divides the built-in languages into those offered and those excluded, both in table order and by
// label. Excluded labels that match no language are ignored.
std::pair<std::vector<std::string>, std::vector<std::string>> split_languages(const Settings& settings) {
  std::pair<std::vector<std::string>, std::vector<std::string>> out;
  for (const Language& language : languages_table()) {
    if (language.language_id == kUserLanguageId) continue;
    const bool left_out =
        std::find(settings.excluded.begin(), settings.excluded.end(), language.label) != settings.excluded.end();
    (left_out ? out.second : out.first).push_back(language.label);
  }
  return out;
}

// Looks up the menu command of a language and uses its text without mnemonic marks, so the lists
// read like the menu. A label without a language or command is returned unchanged.
std::string language_display_name(std::string_view label, bool spanish) {
  for (const Language& language : languages_table()) {
    if (language.label != label) continue;
    const Command* command = command_entry_by_name(language.command);
    if (!command) return std::string(label);
    std::string text = command->label(spanish);
    // Only these two commands have the program's name replaced in their text.
    if (command->id == "IDM_ABOUT" || command->id == "IDM_EDIT_TOGGLEREADONLY")
      text = replace_all(text, "Zavuzev++", "Pellucor");
    return strip_mnemonics(text);
  }
  return std::string(label);
}

std::vector<std::string> filter_font_names(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const std::string& name : names) {
    if (name == "MS Shell Dlg") continue;
    bool control = false;
    // Covers the control characters below 32 and from 127 to 159. A newline among them would split
    // the name into two rows, as lists are passed as text separated by newlines.
    for (char32_t c : utf8_code_points(name)) control = control || c < 32 || (c >= 127 && c <= 159);
    if (!control) out.push_back(name);
  }
  return out;
}

const std::vector<int>& dialog_sizes() {
  // start_state returns a position in this list, and its first size serves as the fallback, so
  // order matters as much as the values.
  static const std::vector<int> sizes{8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24};
  return sizes;
}

std::optional<char32_t> control_char(int32_t id) {
  const std::string text = text_of(id);
  if (text.empty()) return std::nullopt;
  const auto points = utf8_code_points(text);
  if (points.empty()) return std::nullopt;
  // Takes the last character, so typing "b" after "a" makes "b" the new choice without clearing
  // the field first.
  const char32_t last = points.back();
  // Accepts visible ASCII only; a space or an accented letter gives no character. The caller
  // decides whether that keeps or clears the stored one.
  if (last < 33 || last > 126) return std::nullopt;
  return last;
}

// Shows a stored 0 as an empty field, which control_char reads back as no character.
std::string char_text(char32_t c) { return c == 0 ? std::string() : utf8_of(c); }

}  // namespace pellucor::prefs
