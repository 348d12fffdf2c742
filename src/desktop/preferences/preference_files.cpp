// The New Document, Indentation, Default Directory, Recent Files History and
// Backup pages.
#include <algorithm>
#include <limits>

#include "src/desktop/frame/apply_preferences.h"
#include "src/desktop/frame/status_bar.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/preferences/preference_pages.h"
#include "src/desktop/window/file_dialogs.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/documents/documents.h"
#include "src/encodings.h"
#include "src/file_io.h"
#include "src/indentation.h"
#include "src/shortcuts.h"

namespace pellucor::prefs {
namespace {

// An unsigned decimal (one leading "+", trimmed) within `most`; none else.
std::optional<uint64_t> unsigned_text(std::string_view text, uint64_t most) {
  text = trim_unicode_space(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // This catches blank text and a lone "+". A second plus, as in "++5", fails in the loop because
  // it is not a digit.
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // This is value * 10 + digit <= most, rearranged so that nothing overflows. With a limit of
    // 99, the text "99" passes because 9 is not above (99 - 9) / 10 = 9, and a third digit fails
    // because 99 is. The limit must be at least 9, or the subtraction would wrap.
    if (value > (most - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// A signed 32-bit decimal (optional sign, trimmed); none else.
std::optional<int64_t> signed_text(std::string_view text) {
  text = trim_unicode_space(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // The limit is 2147483648, one above the largest positive value, because the magnitude of
  // -2147483648 needs it.
  auto magnitude = unsigned_text(text, static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) + 1);
  // The sign was already taken, so a plus still in front means text like "-+5", which
  // unsigned_text would accept.
  if (!magnitude || text.empty() || text.front() == '+') return std::nullopt;
  const int64_t value = negative ? -static_cast<int64_t>(*magnitude) : static_cast<int64_t>(*magnitude);
  // Only positive 2147483648 is caught here; its negative passes.
  if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return value;
}

std::string display_of(const SettingsPath& path) { return path.empty() ? std::string() : display_path(path.string()); }

// The language of the Indentation page's list entry (none for the default).
std::optional<std::string> indent_language(int64_t entry) {
  // Entry 0 is the default and entry n is row n - 1 of the table. A negative or too large entry
  // gives none, so callers treat it like the default.
  const auto& table = indentation_table();
  if (entry < 1 || static_cast<size_t>(entry) > table.size()) return std::nullopt;
  return table[static_cast<size_t>(entry - 1)].name;
}

void apply_to_views(AppState& state) { apply_settings_to_views(state); }

// The mode is the offset from 6414, and the folder field and its button are usable only in mode 2.
void refresh_directory_page(AppState& state) {
  const uint64_t mode = state.settings.directory_mode;
  for (int32_t id = 6414; id <= 6416; ++id) mark(id, mode == static_cast<uint64_t>(id - 6414));
  enable_id(6417, mode == 2);
  enable_id(6418, mode == 2);
}

// The sign of one number selects among three choices: 0 for 6425, negative for 6426, positive for
// 6427. Only a positive length is shown in the field, which otherwise reads 0 and is disabled.
void refresh_recent_length(AppState& state) {
  const int32_t length = state.settings.recent_length;
  mark(6425, length == 0);
  mark(6426, length < 0);
  mark(6427, length > 0);
  enable_id(6463, length > 0);
  set_text(6463, std::to_string(length > 0 ? length : 0));
}

}  // namespace

// ---- page 7 ----

void refresh_new_document_page(AppState& state) {
  const Settings& st = state.settings;
  // The stored values do not follow the order of the ids: 6403 is 2 and 6404 is 1.
  // apply_new_document_control uses the same mapping, and the two must stay in step.
  mark(6402, st.new_eol == 0);
  mark(6403, st.new_eol == 2);
  mark(6404, st.new_eol == 1);
  const EncodingKind kind = st.new_encoding.kind;
  const std::pair<int32_t, EncodingKind> kKinds[] = {{6406, EncodingKind::Ansi},
                                                      {6407, EncodingKind::Utf8},
                                                      {6408, EncodingKind::Utf8Bom},
                                                      {6409, EncodingKind::Utf16Be},
                                                      {6410, EncodingKind::Utf16Le}};
  for (const auto& [id, k] : kKinds) mark(id, kind != EncodingKind::Legacy && kind == k);
  mark(6421, kind == EncodingKind::Legacy);
  // 65001 is the UTF-8 code page. When the system's ANSI code page is already UTF-8, the separate
  // ANSI choice and the 6420 option are disabled.
  const bool utf8_system = ansi_code_page() == 65001;
  enable_id(6406, !utf8_system);
  enable_id(6422, kind == EncodingKind::Legacy);
  // The 6420 option belongs to plain UTF-8 alone. Every other encoding shows it disabled and
  // unticked, and choosing one also clears the stored flag.
  if (kind == EncodingKind::Utf8) {
    enable_id(6420, !utf8_system);
    mark(6420, st.open_ansi_as_utf8);
  } else {
    enable_id(6420, false);
    mark(6420, false);
  }
}

void apply_new_document_control(AppState& state, int32_t id) {
  Settings& st = state.settings;
  switch (id) {
    case 6402: st.new_eol = 0; break;
    case 6403: st.new_eol = 2; break;
    case 6404: st.new_eol = 1; break;
    case 6406:
      st.new_encoding = Encoding::ansi();
      st.open_ansi_as_utf8 = false;
      break;
    // Unlike the other encodings, this one leaves open_ansi_as_utf8 as it is, since 6420 can be
    // set while it is chosen.
    case 6407: st.new_encoding = Encoding::utf8(); break;
    case 6408:
    case 6409:
    case 6410:
      st.new_encoding = id == 6408 ? Encoding::utf8_bom() : id == 6409 ? Encoding::utf16_be() : Encoding::utf16_le();
      st.open_ansi_as_utf8 = false;
      break;
    case 6421:
    case 6422: {
      // The button and the list share this code, so clicking the button takes the row the list
      // already shows. Without a valid selection row 0 is used, so the list must have at least one
      // row.
      const auto rows = choice_rows(6422);
      int64_t entry = selected_of(6422);
      if (entry < 0 || static_cast<size_t>(entry) >= rows.size()) entry = 0;
      st.new_encoding = Encoding{EncodingKind::Legacy, static_cast<uint16_t>(rows[static_cast<size_t>(entry)]->value)};
      st.open_ansi_as_utf8 = false;
      set_text(6422, std::to_string(entry));
      break;
    }
    case 6420: st.open_ansi_as_utf8 = checked(6420); break;
    case 6412: {
      const auto entries = default_language_entries(state);
      const int64_t entry = selected_of(6412);
      // An invalid row returns before the refresh and the save, and the old language stays.
      if (entry < 0 || static_cast<size_t>(entry) >= entries.size()) return;
      st.new_language = entries[static_cast<size_t>(entry)].first;
      break;
    }
    case 6432: st.new_on_launch = checked(6432); break;
    case 6433:
      st.title_content = checked(6433);
      name_untitled_from_text(state, true);
      break;
    default:
      return;
  }
  refresh_new_document_page(state);
  refresh_status_bar(state);
  save(state);
}

// ---- page 12 ----

void refresh_indent_page(AppState& state, bool rewrite_size) {
  // The page shows a language's own values if it has any, and otherwise the global ones. Nothing
  // is stored here.
  const Settings& st = state.settings;
  const auto language = indent_language(selected_of(6509));
  // Without a language the lookup is skipped and the end iterator stands for "no own values".
  const auto own = language ? st.indents.find(*language) : st.indents.end();
  const bool has_own = own != st.indents.end();
  const Indent values = has_own ? own->second : Indent{st.tab, st.spaces, st.edit.backspace};
  show_id(6510, language.has_value());
  show_id(6511, language.has_value());
  mark(6510, language && !has_own);
  // The caller passes false while the size is being typed, so that the field is not rewritten
  // under the user's cursor.
  if (rewrite_size) set_text(6513, std::to_string(values.size));
  mark(6311, !values.spaces);
  mark(6302, values.spaces);
  mark(6512, values.backspace);
  // A language that follows the default shows the global values read-only. The default entry
  // itself can always be edited.
  const bool fixed = language && !has_own;
  for (int32_t id : {6513, 6311, 6302, 6512}) enable_id(id, !fixed);
  const uint8_t mode = st.auto_indent.mode;
  mark(7162, mode == 0);
  mark(7163, mode == 2);
  mark(7164, mode == 1);
}

void apply_indent_control(AppState& state, int32_t id) {
  Settings& st = state.settings;
  // Both ids only redraw. The size field is filled from the settings again, which replaces typed
  // text that was not accepted.
  if (id == 6509 || id == -6513) return refresh_indent_page(state, true);
  const auto language = indent_language(selected_of(6509));
  if (id == 6510) {
    if (!language) return;
    // Ticking drops the language's own values. Unticking gives it a copy of the global ones, so
    // the numbers shown stay the same until one is edited.
    if (checked(6510)) st.indents.erase(*language);
    else st.indents[*language] = Indent{st.tab, st.spaces, st.edit.backspace};
    refresh_indent_page(state, true);
    apply_to_views(state);
    return save(state);
  }
  if (id == 6513 || id == 6311 || id == 6302 || id == 6512) {
    auto own = language ? st.indents.find(*language) : st.indents.end();
    // A language without its own entry cannot be edited here; 6510 has to create the entry first.
    if (language && own == st.indents.end()) return;
    Indent values = language ? own->second : Indent{st.tab, st.spaces, st.edit.backspace};
    if (id == 6513) {
      auto size = unsigned_text(text_of(6513), 99);
      // Empty text, 0 and anything above 99 leave the stored size alone, without touching what is
      // being typed.
      if (!size || *size < 1) return;
      values.size = *size;
    } else if (id == 6512) {
      values.backspace = checked(6512);
    } else {
      values.spaces = id == 6302;
    }
    // The edited copy goes back either to the language's entry or to the three global fields,
    // which every language without an entry follows.
    if (language) {
      own->second = values;
    } else {
      st.tab = values.size;
      st.spaces = values.spaces;
      st.edit.backspace = values.backspace;
    }
    refresh_indent_page(state, id != 6513);
    apply_to_views(state);
    return save(state);
  }
  if (id >= 7162 && id <= 7164) {
    st.auto_indent.mode = id == 7162 ? 0 : id == 7163 ? 2 : 1;
    refresh_indent_page(state, true);
    return save(state);
  }
}

// ---- page 8 ----

void apply_directory_control(AppState& state, int32_t id) {
  Settings& st = state.settings;
  const bool es = st.spanish;
  switch (id) {
    case 6414:
    case 6415:
    case 6416: st.directory_mode = static_cast<uint64_t>(id - 6414); break;
    case 6417: st.directory = text_of(6417); break;
    case 6418: {
      // The folder picker starts from the stored directory, and cancelling it changes nothing.
      auto folder = ask_open_path(kChooseFolder, es ? "Elegir carpeta" : "Choose folder", display_of(st.directory), es);
      if (!folder) return;
      set_text(6417, display_path(*folder));
      st.directory = *folder;
      break;
    }
    case 6431: st.drop_open_files = checked(6431); break;
    default:
      return;
  }
  refresh_directory_page(state);
  save(state);
}

// ---- page 9 ----

void apply_recent_files_control(AppState& state, int32_t id) {
  Settings& st = state.settings;
  switch (id) {
    case 6305:
      st.verify_recent = !checked(6305);
      return save(state);
    case 6424:
      st.recent_submenu = checked(6424);
      break;
    case 6461: {
      // The parse limit is the full 64-bit range, so a large number is capped and not refused: 500
      // becomes 30. Text that is no number keeps the old limit, and the field is rewritten with it
      // below.
      if (auto limit = unsigned_text(text_of(6461), UINT64_MAX)) {
        st.recent_limit = std::min<uint64_t>(*limit, 30);
        // Both lists are cut to the new limit. Entries dropped from the end do not return when the
        // limit is raised again.
        if (st.recent.size() > st.recent_limit) st.recent.resize(st.recent_limit);
        if (state.recent_files.size() > st.recent_limit) state.recent_files.resize(st.recent_limit);
      }
      set_text(6461, std::to_string(st.recent_limit));
      break;
    }
    case 6425: st.recent_length = 0; break;
    case 6426: st.recent_length = -1; break;
    case 6427:
      // A length already in use survives another click on this button; only 0 or a negative one is
      // replaced by 100.
      if (st.recent_length <= 0) st.recent_length = 100;
      break;
    case 6463: {
      if (st.recent_length < 1) return;
      // "0" and "-5" give 100, "300" gives 259, and unreadable text keeps the old length.
      // refresh_recent_length then rewrites the field with the result.
      if (auto length = signed_text(text_of(6463)))
        st.recent_length = *length < 1 ? 100 : *length > 259 ? 259 : static_cast<int32_t>(*length);
      break;
    }
    default:
      return;
  }
  if (id == 6425 || id == 6426 || id == 6427 || id == 6463) refresh_recent_length(state);
  refresh_menus(state);
  refresh_status_bar(state);
  save(state);
}

// ---- page 16 ----

void refresh_backup_page(AppState& state) {
  const Settings& st = state.settings;
  const bool both = st.session && st.snapshot;
  // With no_session set, the box appears unticked and its fields disabled even though the stored
  // snapshot setting may still be on.
  const bool ticked = both && !state.no_session;
  enable_id(6818, st.session);
  mark(6818, ticked);
  enable_id(6820, ticked);
  enable_id(6823, ticked);
  mark(6315, !st.backup);
  mark(6316, st.backup && !st.backup_verbose);
  mark(6317, st.backup && st.backup_verbose);
  enable_id(6804, st.backup);
  enable_id(6805, st.backup && st.custom_backup);
  enable_id(6806, st.backup && st.custom_backup);
}

void apply_backup_control(AppState& state, int32_t id) {
  Settings& st = state.settings;
  const bool es = st.spanish;
  switch (id) {
    case 6309:
      st.session = checked(6309);
      // Snapshots depend on the session. Clearing the flag here means that ticking 6309 again does
      // not bring them back.
      if (!st.session) st.snapshot = false;
      break;
    case 6818: st.snapshot = checked(6818); break;
    case 6820: {
      auto seconds = unsigned_text(text_of(6820), UINT32_MAX);
      if (!seconds) return;
      // 0 becomes 1 and 5000 becomes 3600. Text that is no number, or exceeds 32 bits, has already
      // returned with the old interval kept.
      st.interval = static_cast<uint32_t>(*seconds == 0 ? 1 : std::min<uint64_t>(*seconds, 3600));
      break;
    }
    case 6825:
      st.keep_absent = checked(6825);
      state.keep_absent_answer = 2;
      break;
    case 6315:
    case 6316:
    case 6317:
      // Two flags hold three choices: 6315 clears both, 6316 sets only backup, 6317 sets both.
      st.backup = id != 6315;
      st.backup_verbose = id == 6317;
      break;
    case 6804: st.custom_backup = checked(6804); break;
    case 6805: st.backup_directory = text_of(6805); break;
    case 6806: {
      auto folder = ask_open_path(kChooseFolder, es ? "Elija una carpeta para las copias" : "Select a folder as backup directory",
                                  display_of(st.backup_directory), es);
      if (!folder) return;
      set_text(6805, display_path(*folder));
      st.backup_directory = *folder;
      break;
    }
    default:
      return;
  }
  refresh_backup_page(state);
  save(state);
}

}  // namespace pellucor::prefs
