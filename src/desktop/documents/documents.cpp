// Documents on the editor views: tabs opened from paths and texts, new documents, reloads,
// each tab's view state, languages and encodings, and the registration of their commands.
#include "src/desktop/documents/documents.h"

#include "src/desktop/commands/menu_texts.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <iterator>

#include "engine/src/apply_language.h"
#include "engine/src/config.h"
#include "engine/src/editing.h"
#include "engine/src/marks.h"
#include "engine/src/messages.h"
#include "engine/src/output.h"
#include "engine/src/representations.h"
#include "engine/src/visibility.h"
#include "host/host.h"
#include "src/availability.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/documents/file_openers.h"
#include "src/desktop/documents/windows_dialog.h"
#include "src/desktop/documents/documents_encoding.h"
#include "src/desktop/window/ui_state.h"
#include "src/desktop/documents/files.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/documents/monitor.h"
#include "src/desktop/documents/read_ahead.h"
#include "src/desktop/documents/session.h"
#include "src/desktop/documents/tabs.h"
#include "src/file_io.h"
#include "src/file_order.h"
#include "src/languages.h"
#include "src/recent_files.h"
#include "src/storage.h"

namespace pellucor {

namespace {

constexpr uint32_t kSciGetFoldLevel = 2223;
constexpr uint32_t kSciGetFoldExpanded = 2230;
// The fold level the editor returns is a depth number with flag bits mixed in, so it has to be
// tested with this mask: the bit is set on a line that heads a fold, whatever its depth.
constexpr intptr_t kFoldHeaderFlag = 0x2000;

// Document::editor is a shared_ptr<void>, so the compiler can't check this cast. It holds because
// finish_document_tab and replace_document_streamed both store a DocumentHandle there; storing any
// other type would break every use of this function. A record whose editor is still empty is a
// fault, not a case to handle.
DocumentHandle& handle_of(const Document& document) {
  if (!document.editor) internal_fault("document without an editor document");
  return *static_cast<DocumentHandle*>(document.editor.get());
}

constexpr uint32_t kSciGetDocPointer = 2357;
constexpr uint32_t kSciSetDocPointer = 2358;
// These two are a pair: each added reference needs one release, or the document's text stays in
// memory. SpareViewKept takes the reference in its constructor and gives it back in its
// destructor.
constexpr uint32_t kSciAddRefDocument = 2376;
constexpr uint32_t kSciReleaseDocument = 2377;

// Whether the view shows the document now.
bool view_shows(ViewId view, const Document& document) {
  // The check on the editor comes first, so a record without one is simply not shown and handle_of
  // does not fault.
  return document.editor &&
         static_cast<uintptr_t>(send_raw_message(view, kSciGetDocPointer, 0, 0)) == handle_of(document).document();
}

StyleSettings style_settings(const AppState& state) { return style_settings_of(state.settings); }

// The view options of the settings, as every document view takes them.
ViewConfig view_config_of(const Settings& st) {
  // Starts from the defaults because not every option comes from the settings: zoom, preview, peek
  // and margin_width are filled in by apply_language_to_view. An option added to the settings has
  // no effect on views until it is copied here.
  ViewConfig c = default_view_config();
  c.view = st.view;
  c.extra_word = st.edit.extra_word;
  c.font = st.font;
  c.size = static_cast<uint32_t>(st.size);
  c.foreground = st.foreground;
  c.background = st.background;
  c.caret_width = static_cast<uint32_t>(st.edit.caret_width);
  c.blink = static_cast<uint32_t>(st.edit.blink);
  c.padding = static_cast<uint32_t>(st.edit.padding);
  c.print_color = static_cast<uint32_t>(st.edit.print_color);
  c.print_zoom = st.edit.print_zoom;
  c.tab = static_cast<uint32_t>(st.tab);
  c.multiple = st.edit.multiple;
  c.multi_type = st.edit.multi_type;
  c.virtual_space = st.edit.virtual_space;
  c.scroll_past = st.edit.scroll_past;
  c.backspace = st.edit.backspace;
  c.sql_escape = st.edit.sql_escape;
  c.dark = st.dark;
  c.spaces = st.spaces;
  c.wrap = st.wrap;
  c.indent = st.indent;
  c.white = st.white;
  c.eol = st.eol;
  c.symbols = st.symbols;
  c.numbers = st.numbers;
  c.history = st.history;
  c.bookmarks = st.bookmarks;
  c.folds = st.folds;
  c.highlight = st.highlight;
  return c;
}

bool is_regular_file(const std::string& path) {
  // stat follows symbolic links, so a link to a regular file counts as one. A path that can't be
  // examined gives false, just like a path that is missing.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_directory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void set_change_history_from_settings(const AppState& state, ViewId view) {
  // Only ever turns the history on; with the setting off the view is left as it is. Both callers
  // do this after the text is in place, so that loading the text is not itself recorded as a
  // change.
  if (state.settings.history) set_change_history(view, true, false);
}

// The position clamped to the text and moved back to a character's start.
uint64_t clamp_position(ViewId view, uint64_t position) {
  // With a text of 10 bytes, position 50 becomes 10. With a two-byte character at bytes 4 and 5,
  // position 5 becomes 4. Saved positions may come from a longer text or another one, so they go
  // through here before they reach the editor.
  auto length = static_cast<uint64_t>(get_length(view));
  if (position > length) position = length;
  return static_cast<uint64_t>(floor_char_boundary(view, static_cast<Position>(position)));
}

}  // namespace

void setup_results_view(AppState& state, ViewId view, bool wrap) {
  configure_results_view(view, base_view_options(view_config_of(state.settings), style_settings(state)), wrap);
}

std::string document_text(AppState& state, uint64_t id) {
  // The text is copied out because the view returned may be the spare one, which the next request
  // for another document points elsewhere.
  return std::string(view_text(view_for_document(state, id)));
}

bool document_id_read_only(AppState& state, uint64_t id) { return document_read_only(state, document_by_id(state, id)); }

void apply_document_replacements(AppState& state, uint64_t id, const std::vector<ReplacementEntry>& entries) {
  const ViewId view = view_for_document(state, id);
  {
    UndoGroup group(view);
    // Goes from the last entry to the first, which needs the entries in ascending order and
    // without overlap. With entries at 2-4 and 10-12, replacing 10-12 first leaves 2-4 where it
    // was; the other way round, a longer text at 2-4 would shift the second range. The undo group
    // makes the whole set one undo step.
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) replace_range(view, e->start, e->end, e->text);
  }
  document_by_id(state, id).modified = get_modify(view);
}

// The pointer goes into the pane's vector, so adding, moving or closing a tab makes it invalid.
// Null means the pane is empty or its index is past the end, and callers are expected to test for
// it.
Tab* active_tab(AppState& state) {
  Pane& pane = state.panes[state.active_pane];
  return pane.active < pane.tabs.size() ? &pane.tabs[pane.active] : nullptr;
}

// For ids that must exist: a missing one is an internal fault. Where a document may be gone
// already, look it up with find or count first, as apply_language_to_document and open_paths do.
Document& document_by_id(AppState& state, uint64_t id) {
  auto it = state.documents.find(id);
  if (it == state.documents.end()) internal_fault("no entry found for key");
  return it->second;
}

Document& active_document(AppState& state) {
  Tab* tab = active_tab(state);
  if (!tab) internal_fault("active tab");
  return document_by_id(state, tab->document);
}

uint64_t active_document_id(const AppState& state) {
  const Pane& pane = state.panes[state.active_pane];
  if (pane.active >= pane.tabs.size()) internal_fault("active tab");
  return pane.tabs[pane.active].document;
}

// Gives a view that holds the document: the pane that shows it, else the spare view, which is
// pointed at it here. Two calls for two hidden documents return the same view, and the second call
// takes it away from the first, so use the result before asking for another document.
// SpareViewKept puts the spare view's document back for callers that need that.
ViewId view_for_document(AppState& state, uint64_t id) {
  for (uint32_t p = 0; p < 2; ++p) {
    const Pane& pane = state.panes[p];
    // The pane's index alone is not enough: add_document_tab, for one, sets the new index before
    // the view has switched. Until then the view still holds the previous document, and reading it
    // would give the wrong text.
    if (pane.active < pane.tabs.size() && pane.tabs[pane.active].document == id &&
        view_shows(pane_view(p), document_by_id(state, id)))
      return pane_view(p);
  }
  ViewId spare = spare_view();
  attach_document(spare, handle_of(document_by_id(state, id)));
  return spare;
}

bool has_unsaved_changes(AppState& state, uint64_t id) {
  // The editor document's save point answers for its text: the record's mark
  // is only what a view showed when it was last captured (a snapshot taken
  // before an undo back to the saved text).
  const bool format_dirty = document_by_id(state, id).format_dirty;
  return format_dirty || get_modify(view_for_document(state, id));
}

bool document_read_only(const AppState& state, const Document& document) {
  // Without a file, the attribute, detached and monitoring states have no meaning; only the user's
  // request and the program-wide read-only mode count.
  if (!document.disk) return state.full_read_only != 0 || document.read_only_request;
  return document.read_only_request || state.full_read_only != 0 || document.disk->detached ||
         document.file_read_only || document.monitoring;
}

int eol_of_text(std::string_view text) { return detect_eol_mode(text); }

// Sets up a view for the document it already shows. The document must be attached first, because
// the large-file options depend on the view's current text length. Attaching a document does not
// bring this setup with it, which is why restore_view_state and replace_document_streamed call
// this after every switch of a pane.
void apply_language_to_view(AppState& state, ViewId view, const Document& document, PreviewLook look) {
  const Language& language = find_language(language_context(state), document.language);
  StyleSettings styles = style_settings(state);
  DocumentViewSettings settings;
  settings.large = state.settings.edit.large;
  settings.large_mb = state.settings.edit.large_mb;
  settings.large_wrap = state.settings.edit.large_wrap;
  settings.tab = static_cast<uint32_t>(state.settings.tab);
  settings.spaces = state.settings.spaces;
  settings.wrap = state.settings.wrap;
  settings.backspace = state.settings.edit.backspace;
  settings.indents = state.settings.indents;
  ViewConfig options = view_options_for_document(view_config_of(state.settings), styles, settings, language.name,
                                                 static_cast<size_t>(get_length(view)));
  // A pane's view keeps that pane's zoom; pane 1 has its own indentation
  // guides and wrap symbols when the user set them apart.
  for (uint32_t p = 0; p < 2; ++p) {
    if (!(view == pane_view(p))) continue;
    // The stored zoom is limited to -10 to 80 before it reaches the view, so a stored 200 acts as
    // 80.
    options.zoom = static_cast<int32_t>(std::clamp<int64_t>(state.settings.zoom[p], -10, 80));
    // The value 2 means that pane 1 follows the common setting. Otherwise 1 turns the option on
    // and any other value turns it off, for this pane only.
    if (p == 1 && state.pane1_indent != 2) options.indent = state.pane1_indent == 1;
    if (p == 1 && state.pane1_symbols != 2) options.symbols = state.pane1_symbols == 1;
  }
  // A peek is also a preview: Peek sets both flags, any other look but None sets only the first.
  options.preview = look != PreviewLook::None;
  options.peek = look == PreviewLook::Peek;
  options.margin_width = false;
  configure_view_lexer(view, language, options, true, active_theme(styles));
  apply_styles(styles, view, language, true, false);
  // What the view shows of blanks and control characters, and the link look.
  const Settings& st = state.settings;
  apply_representations(view, st.npc, st.controls, st.npc_hex, st.include_controls, st.view);
  set_link_indicator_style(view, static_cast<uint32_t>(st.edit.link_style), st.dark);
  set_call_tip_colours(view);
  // Last, with the line-number style as the theme left it.
  update_line_number_margin(view, options.numbers && !options.preview, options.view.dynamic_width);
}

namespace {

// The large-file rule: the file's size when it has one, else the text's.
bool large_document(AppState& state, const Document& meta, uint64_t text_size) {
  // The size on disk wins over the size passed in, so a file read only up to a limit is still
  // judged by its full length. If the file can't be examined, the given size is used.
  uint64_t size = text_size;
  if (meta.disk)
    if (auto stamp = file_stamp(meta.disk->path)) size = stamp->size;
  bool large = is_large_document(state.settings.edit, size);
  // This is a side effect on the whole program: opening one large document turns the wrap setting
  // off for all, unless the preferences allow wrapping in large files. Calling this function is
  // therefore more than a question.
  if (large && !state.settings.edit.large_wrap && state.settings.wrap) state.settings.wrap = false;
  return large;
}


// The tab of a new document whose text the spare view shows already.
uint64_t finish_document_tab(AppState& state, Document meta, std::shared_ptr<DocumentHandle> handle, int eol_mode,
                             const std::vector<uint64_t>& bookmarks) {
  // The common end of all the ways a document is created. On entry the spare view must show the
  // handle's document with its text loaded, since line ends, bookmarks, styling and the read-only
  // state are all applied through that view. It registers the record and returns its id, but adds
  // no tab: that is left to the caller, usually through add_document_tab.
  ViewId spare = spare_view();
  set_eol_mode(spare, eol_mode);
  set_change_history_from_settings(state, spare);

  Document document = std::move(meta);
  document.editor = std::static_pointer_cast<void>(handle);
  document.eol = eol_mode;
  apply_language_to_view(state, spare, document);
  size_t lines = get_line_count(spare);
  for (uint64_t line : bookmarks)
    if (line < lines) add_bookmark(spare, static_cast<size_t>(line));

  document.full_read_only = state.full_read_only != 0;
  if (document.disk) {
    document.monitoring = state.monitoring_mode;
    auto attribute = is_read_only_attribute(*document.disk);
    // An attribute that can't be read counts as writable; a detached file counts as read-only
    // either way.
    document.file_read_only = document.disk->detached || (attribute && *attribute);
    document.stamp = file_stamp(document.disk->path);
    document.path = document.disk->path;
  } else {
    document.path.clear();
  }
  // Comes after everything that is done to the text, and after disk, monitoring and file_read_only
  // are set, because document_read_only decides from those fields.
  set_read_only(spare, document_read_only(state, document));
  uint64_t id = state.next_document_id++;
  document.id = id;
  // The record is moved into the map here, so nothing below may use the local one; the id was
  // taken out beforehand for the return value.
  state.documents[id] = std::move(document);
  return id;
}

}  // namespace

uint64_t create_document_tab(AppState& state, Document meta, std::string_view text, int eol_mode,
                             const std::vector<uint64_t>& bookmarks) {
  // Decided before the document exists, because being large is an option of its creation and can't
  // be added to it afterwards. The record in meta must already name its file, if it has one, for
  // the size on disk to be used.
  const bool large = large_document(state, meta, text.size());
  ViewId spare = spare_view();
  auto handle = std::make_shared<DocumentHandle>(create_document(spare, large));
  attach_document(spare, *handle);
  load_text(spare, text);
  return finish_document_tab(state, std::move(meta), std::move(handle), eol_mode, bookmarks);
}

namespace {

// A new editor document filled block by block through the spare view's
// loader; `fill` gives what it reports of the text, none when it gave up or
// the editor had no room for the text (then `out_of_memory` is set).
template <typename Fill>
auto load_into_spare(bool without_styles, uint64_t size, const Fill& fill, bool& out_of_memory)
    -> std::optional<std::pair<std::shared_ptr<DocumentHandle>, std::decay_t<decltype(*fill({}))>>> {
  ViewId spare = spare_view();
  std::decay_t<decltype(fill({}))> filled;
  auto loaded = load_document(spare, without_styles, static_cast<size_t>(size),
                              [&](const std::function<bool(std::string_view)>& add) {
                                // The loader only wants to know whether to go on, so the fill's
                                // real result is kept in the outer variable and handed back beside
                                // the document. An empty result makes the loader give up.
                                filled = fill(add);
                                return filled.has_value();
                              });
  out_of_memory = loaded.out_of_memory;
  if (!loaded.document) return std::nullopt;
  return std::make_pair(std::make_shared<DocumentHandle>(std::move(*loaded.document)), std::move(*filled));
}

// A fill that hands over a whole text at once, and its line-end mode.
auto whole_text_fill(std::string_view text, int eol) {
  // Captures only a view of the text, so the string behind it must live until the load has ended.
  return [text, eol](const std::function<bool(std::string_view)>& add) -> std::optional<int> {
    // An empty text adds nothing but still reports its line-end mode, so an empty file loads as an
    // empty document and not as a failure.
    if (!text.empty() && !add(text)) return std::nullopt;
    return eol;
  };
}

}  // namespace

uint64_t file_size_within(const std::string& path, std::optional<uint64_t> limit) {
  auto stamp = file_stamp(path);
  // A file that can't be examined counts as 0 bytes; the reading that follows is what reports the
  // failure. With a limit of 300, a file of 500 bytes gives 300 and one of 200 gives 200.
  uint64_t size = stamp ? stamp->size : 0;
  return limit ? std::min(size, *limit) : size;
}

Failure no_room_to_open() {
  return failure("No hay memoria suficiente para abrir este archivo. No se ha abierto.",
                 "There is not enough memory to open this file. It was not opened.");
}

Failure no_room_for_change() {
  return failure("No hay memoria suficiente para este cambio. El texto no ha cambiado.",
                 "There is not enough memory for this change. The text was left as it was.");
}

void tell_no_room_for_change(const AppState& state) {
  show_error_message(no_room_for_change(), state.settings.spanish);
}

// Must run before the file is measured or read, because putting an interrupted save right can
// replace its content. An error here stops the opening; a restored file is reported to the user
// and the opening goes on.
Status settle_file_before_reading(const AppState& state, const std::string& path) {
  auto settled = settle_interrupted_save(path);
  if (!settled) return settled.error();
  if (*settled == InterruptedSave::Restored) {
    const Text told{"Un guardado de este archivo se interrumpió antes de terminar. El archivo se ha restaurado tal "
                    "como estaba antes de ese guardado:\n" + display_path(path),
                    "A save of this file was cut short before it ended. The file has been put back as it was before "
                    "that save:\n" + display_path(path)};
    message_box("Pellucor", told.pick(state.settings.spanish), {"OK"}, 0);
  }
  return {};
}

// Tries three sources in turn: a text read ahead of time, a stream from the disk into the editor,
// and a whole read that is decoded in memory. The first two end in the same block below; the third
// is reached only when the stream can't deliver this file and memory was not the reason. The
// result is an id without a tab, or the failure to show.
Result<uint64_t> create_file_document_tab(AppState& state, Document meta, const std::string& path,
                                          std::optional<Encoding> encoding, std::optional<uint64_t> limit,
                                          std::optional<int> eol, const std::vector<uint64_t>& bookmarks,
                                          uint64_t* left_out) {
  if (Status settled = settle_file_before_reading(state, path); !settled) return settled.error();
  // A file whose text can be made as it is read (UTF-8, a single-byte code
  // page) goes from the disk into the editor block by block; any other is
  // read whole and decoded.
  const bool ascii_utf8 = ascii_opens_as_utf8(state.settings);
  const uint64_t size = file_size_within(path, limit);
  const bool large = large_document(state, meta, size);
  bool out_of_memory = false;
  std::optional<std::pair<std::shared_ptr<DocumentHandle>, StreamedFile>> loaded;
  // The request carries everything the text depends on: path, encoding, detection settings, limit
  // and whether the document is large. Anything new that changes how a file is read belongs in it
  // too, or a text read under other conditions could be taken.
  if (auto ahead = take_read_ahead({path, encoding, state.settings.detect_encoding, ascii_utf8, limit, large})) {
    loaded.emplace(std::make_shared<DocumentHandle>(std::move(ahead->text).document(spare_view())),
                   std::move(ahead->file));
  } else {
    // The file is read from here on, while the editor makes room for it.
    DocumentFileStream stream(path, encoding, state.settings.detect_encoding, ascii_utf8, limit);
    auto fill = [&](const std::function<bool(std::string_view)>& add) { return stream.run(add); };
    loaded = load_into_spare(large, stream.size_hint(size), fill, out_of_memory);
    // A failed pass leaves nothing loaded, so each retry starts with a new editor document. The
    // stream itself decides whether another pass makes sense; want of memory ends the loop at
    // once.
    while (!loaded && !out_of_memory && stream.again())
      loaded = load_into_spare(large, stream.size_hint(size), fill, out_of_memory);
  }
  if (loaded) {
    ViewId spare = spare_view();
    attach_document(spare, *loaded->first);
    const StreamedFile& streamed = loaded->second;
    settle_loaded_text(spare, streamed.eol);
    meta.disk = streamed.disk;
    meta.encoding = streamed.disk.encoding;
    // A line-end mode given by the caller wins over the one found in the file. left_out is not
    // written on this path, so the caller must set it beforehand, as open_one does with 0.
    return finish_document_tab(state, std::move(meta), std::move(loaded->first), eol.value_or(streamed.eol),
                               bookmarks);
  }
  // The editor had no room: a whole read would need more still.
  if (out_of_memory) return no_room_to_open();
  auto whole = load_document_file(path, encoding, state.settings.detect_encoding, ascii_utf8, limit);
  if (!whole) return whole.error();
  const int mode = eol.value_or(eol_of_text(whole->text));
  // The text's digest is the file's only once the editor holds the text whole.
  auto filled = load_into_spare(large, whole->text.size(), whole_text_fill(whole->text, mode), out_of_memory);
  if (!filled) return no_room_to_open();
  // Frees the decoded text before styling begins, since the editor now has its own copy and for a
  // big file the two together are costly. The fill above only held a view of this string, so it
  // must not run again after this.
  std::string().swap(whole->text);
  if (left_out) *left_out = whole->left_out;
  meta.encoding = whole->disk.encoding;
  meta.disk = whole->disk;
  ViewId spare = spare_view();
  attach_document(spare, *filled->first);
  settle_loaded_text(spare, mode);
  return finish_document_tab(state, std::move(meta), std::move(filled->first), mode, bookmarks);
}

// The fill's result is the line-end mode of the text it added. An empty return means that the fill
// gave up or that memory ran out; out_of_memory tells the two apart and is written in both success
// and failure, unless it is null.
std::optional<uint64_t> create_document_tab_filled(AppState& state, Document meta, uint64_t size, const TextFill& fill,
                                                   const std::vector<uint64_t>& bookmarks, bool* out_of_memory) {
  bool no_room = false;
  auto loaded = load_into_spare(large_document(state, meta, size), size, fill, no_room);
  if (out_of_memory) *out_of_memory = no_room;
  if (!loaded) return std::nullopt;
  ViewId spare = spare_view();
  attach_document(spare, *loaded->first);
  settle_loaded_text(spare, loaded->second);
  return finish_document_tab(state, std::move(meta), std::move(loaded->first), loaded->second, bookmarks);
}

// Swaps the whole editor document instead of editing the old one, so a failed load leaves the old
// text and its views as they were. The id and the tabs stay the same. The record's disk, encoding,
// stamp and modified fields are not updated here; the streamed file is returned so that the caller
// can do it.
std::optional<StreamedFile> replace_document_streamed(AppState& state, uint64_t id, uint64_t size,
                                                      const DocumentFill& fill, bool* out_of_memory) {
  Document& document = document_by_id(state, id);
  bool no_room = false;
  // The new document keeps the old one's choice about styles rather than judging the size again.
  auto loaded = load_into_spare(is_document_unstyled(view_for_document(state, id)), size, fill, no_room);
  if (out_of_memory) *out_of_memory = no_room;
  if (!loaded) return std::nullopt;
  // Every view that shows the document takes the new one (the document map
  // and the tab preview too), the spare view as well, so that none keeps the
  // old text alive; the panes' views and the map with their language.
  std::vector<ViewId> showing;
  // The views are collected before the record gets its new document, because view_shows compares
  // with the record's current handle. After the swap below no view would match, and all of them
  // would go on showing the old text.
  for (uint32_t i = 0; i < view_count; ++i)
    if (ViewId view = check_view_index(document_views(), i); view_shows(view, document)) showing.push_back(view);
  ViewId spare = spare_view();
  attach_document(spare, *loaded->first);
  settle_loaded_text(spare, loaded->second.eol);
  document.editor = std::static_pointer_cast<void>(loaded->first);
  bool in_a_pane = false;
  for (ViewId view : showing) {
    attach_document(view, *loaded->first);
    const bool pane = view == pane_view(0) || view == pane_view(1);
    in_a_pane = in_a_pane || pane;
    if (pane) apply_language_to_view(state, view, document);
  }
  // With the document in no pane, the spare view, which already holds the new text, is the place
  // where it gets its language and styles.
  if (!in_a_pane) apply_language_to_view(state, spare, document);
  const Tab* tab = active_tab(state);
  if (state.document_map_shown && tab && tab->document == id) state.stale.document_map = true;
  return std::move(loaded->second);
}

bool can_replace_start_document(AppState& state) {
  // Two documents, not one: the file being opened is registered by create_file_document_tab before
  // its tab is added, so the untouched start document and the new file are both in the map. A
  // third document, or any tab in the second pane, means the user has already begun to work.
  if (state.documents.size() != 2 || !state.panes[1].tabs.empty()) return false;
  Tab* tab = active_tab(state);
  if (!tab) return false;
  if (document_by_id(state, tab->document).disk || has_unsaved_changes(state, tab->document)) return false;
  return get_length(pane_view(state.active_pane)) == 0;
}

// Leaves the tabs alone, so the caller must have removed them first, as add_document_tab does. A
// tab that still names the id would make document_by_id fault when it is shown.
void drop_document(AppState& state, uint64_t id) {
  std::erase(state.recently_used, id);
  state.documents.erase(id);
}

void note_recently_used(AppState& state, uint64_t id) {
  // Removing the id first keeps it in the list only once: with 3, 1, 2 and a use of 2, the list
  // becomes 2, 3, 1.
  std::erase(state.recently_used, id);
  state.recently_used.insert(state.recently_used.begin(), id);
}

void add_document_tab(AppState& state, uint64_t id, bool replace_start) {
  uint32_t p = state.active_pane;
  // Saves the selection, folds and scroll position of the tab now shown. It must come before the
  // index changes, because capture_view_state writes to whichever tab the index names.
  capture_view_state(state, p);
  Pane& pane = state.panes[p];
  if (replace_start && can_replace_start_document(state)) {
    // The id is copied before its tab is erased. From the erase until the new index is set below,
    // pane.active may point past the end, so nothing in between may ask for the active tab.
    uint64_t start = pane.tabs[pane.active].document;
    pane.tabs.erase(pane.tabs.begin() + static_cast<ptrdiff_t>(pane.active));
    drop_document(state, start);
  }
  Tab tab;
  tab.document = id;
  pane.tabs.push_back(tab);
  pane.active = pane.tabs.size() - 1;
  // Brings the new document into the pane's view, so the tab bar and the refresh below already
  // find it there.
  restore_view_state(state, p);
  note_recently_used(state, id);
  state.session_changed = true;
  push_tab_bar(state, p);
  refresh_after_change(state);
}

void show_active_document(AppState& state) {
  Tab* tab = active_tab(state);
  if (!tab) return;
  // A view that already shows the document is left alone: restoring would throw away the current
  // caret and scroll position for those last captured.
  if (!view_shows(pane_view(state.active_pane), document_by_id(state, tab->document)))
    restore_view_state(state, state.active_pane);
}

SpareViewKept::SpareViewKept()
    : document_(static_cast<uintptr_t>(send_raw_message(spare_view(), kSciGetDocPointer, 0, 0))) {
  // A reference of its own, so that the document outlives being replaced.
  if (document_) send_raw_message(spare_view(), kSciAddRefDocument, 0, static_cast<intptr_t>(document_));
}

SpareViewKept::~SpareViewKept() {
  // No document was noted, so no reference was taken and there is none to give back.
  if (!document_) return;
  if (static_cast<uintptr_t>(send_raw_message(spare_view(), kSciGetDocPointer, 0, 0)) != document_)
    send_raw_message(spare_view(), kSciSetDocPointer, 0, static_cast<intptr_t>(document_));
  // Released last: until the view holds the document again, this reference may be the only thing
  // that keeps it alive.
  send_raw_message(spare_view(), kSciReleaseDocument, 0, static_cast<intptr_t>(document_));
}

// Stores what the pane's view shows into its active tab; restore_view_state is the way back. It
// must be called before the pane's index or document changes. The selection, folds and scroll
// position belong to the tab, while the modified mark and line-end mode go to the document, which
// tabs in both panes may share.
void capture_view_state(AppState& state, uint32_t p) {
  Pane& pane = state.panes[p];
  if (pane.active >= pane.tabs.size()) return;
  Tab& tab = pane.tabs[pane.active];
  auto found = state.documents.find(tab.document);
  if (found == state.documents.end() || !found->second.editor) return;
  ViewId view = pane_view(p);
  // The view may show another document when the indexes were changed
  // without showing the tab: nothing of it belongs to this tab.
  if (!view_shows(view, found->second)) return;
  tab.rectangular = selection_is_rectangle(view);
  tab.selections.clear();
  // A rectangle is kept as its two corners only, and the list of selections stays empty.
  // restore_view_state tests the same flag first and rebuilds the rectangle from those corners.
  if (tab.rectangular) {
    auto [anchor, caret] = rectangular_selection_ends(view);
    tab.anchor = static_cast<uint64_t>(anchor);
    tab.caret = static_cast<uint64_t>(caret);
  } else {
    tab.anchor = static_cast<uint64_t>(get_anchor(view));
    tab.caret = static_cast<uint64_t>(get_current_pos(view));
    for (auto [a, c] : collect_selections(view))
      tab.selections.emplace_back(static_cast<uint64_t>(a), static_cast<uint64_t>(c));
  }
  tab.main = get_main_selection(view);
  // The contracted headers, found by the editor without a pass over every
  // line (millions of them in a large text, at every snapshot).
  tab.folds.clear();
  for (size_t line : collect_folded_lines(view))
    if (send_raw_message(view, kSciGetFoldLevel, line, 0) & kFoldHeaderFlag) tab.folds.push_back(line);
  tab.first = get_first_visible_line(view);
  tab.x = get_x_offset(view);
  found->second.modified = get_modify(view);
  found->second.eol = get_eol_mode(view);
}

void attach_document_to_view(ViewId view, const Document& document) { attach_document(view, handle_of(document)); }

// The steps depend on each other: the document comes first, then its language, which yields the
// fold levels, then folds and hidden lines, then the selection, and the scroll position last,
// since setting a selection or closing folds could move it.
void restore_view_state(AppState& state, uint32_t p) {
  Pane& pane = state.panes[p];
  if (pane.active >= pane.tabs.size()) return;
  Tab& tab = pane.tabs[pane.active];
  Document& document = document_by_id(state, tab.document);
  ViewId view = pane_view(p);
  attach_document(view, handle_of(document));
  apply_language_to_view(state, view, document);
  if (!tab.folds.empty()) {
    // Fold levels are a result of lexing, and a document just attached may not be lexed to its
    // end. Without this pass, stored fold lines further down would not be recognised as headers.
    colourise(view);
    size_t lines = get_line_count(view);
    // Only a header that is still open is toggled; toggling one already closed would open it.
    // Lines past the end, or no longer headers because the text has changed, are skipped.
    for (uint64_t line : tab.folds)
      if (line < lines && (send_raw_message(view, kSciGetFoldLevel, line, 0) & kFoldHeaderFlag) &&
          send_raw_message(view, kSciGetFoldExpanded, line, 0))
        toggle_fold(view, static_cast<size_t>(line));
  }
  hide_marked_line_ranges(view);
  if (tab.rectangular) {
    set_rectangular_selection(view, static_cast<Position>(clamp_position(view, tab.anchor)),
                              static_cast<Position>(clamp_position(view, tab.caret)));
  } else if (tab.selections.size() < 2) {
    // The scroll position is restored below.
    set_sel_in_place(view, static_cast<Position>(clamp_position(view, tab.anchor)),
                     static_cast<Position>(clamp_position(view, tab.caret)));
  } else {
    std::vector<Selection> selections;
    // At most 100000 selections are put back, as each one costs two position checks in the editor.
    // A main selection beyond the last one kept falls back to that last one; at least two are
    // present here, so the subtraction can't go below zero.
    size_t count = std::min<size_t>(tab.selections.size(), 100000);
    for (size_t i = 0; i < count; ++i)
      selections.emplace_back(static_cast<Position>(clamp_position(view, tab.selections[i].first)),
                              static_cast<Position>(clamp_position(view, tab.selections[i].second)));
    restore_selections(view, selections, std::min<size_t>(tab.main, selections.size() - 1));
  }
  size_t lines = get_line_count(view);
  // A stored line past the end becomes the last line: with 100 lines, 500 gives 99.
  set_first_visible_line(view, std::min<uint64_t>(tab.first, lines ? lines - 1 : 0));
  // The limit is the largest signed 32-bit number, so a larger stored offset can't turn negative.
  set_x_offset(view, std::min<uint64_t>(tab.x, 2147483647));
  set_rtl_layout(view, tab.rtl);
  // The read-only state is worked out again and not taken from the tab, because the file's
  // attribute, monitoring or the program-wide mode may have changed while the document was hidden.
  set_read_only(view, document_read_only(state, document));
}

void apply_document_language(AppState& state, uint32_t p) {
  Pane& pane = state.panes[p];
  if (pane.active >= pane.tabs.size()) return;
  apply_language_to_view(state, pane_view(p), document_by_id(state, pane.tabs[pane.active].document));
}

void apply_language_to_document(AppState& state, uint64_t id) {
  // An id whose document has been closed is ignored; document_by_id would fault on it.
  if (state.documents.count(id) == 0) return;
  apply_language_to_view(state, view_for_document(state, id), document_by_id(state, id));
}

bool name_gives_language(const AppState& state, const std::string& name, const std::string& key) {
  LanguageContext context = language_context(state);
  if (language_for_path(context, name) == key) return true;
  // The answer for a name can depend on whether the dark theme is on, so the other theme is asked
  // too. A language that the name gives under either theme is accepted as coming from the name.
  context.dark = !context.dark;
  return language_for_path(context, name) == key;
}

void follow_file_names(AppState& state) {
  const LanguageContext context = language_context(state);
  for (auto& [id, document] : state.documents) {
    // Documents without a file have no file name to go by, and a language the user picked by hand
    // must not be overwritten. This only changes the records; the views follow when
    // restyle_all_documents goes on.
    if (!document.disk || document.language_picked) continue;
    std::string key = language_for_path(context, document.name);
    if (key == document.language) continue;
    document.language = std::move(key);
    state.session_changed = true;
  }
}

void restyle_all_documents(AppState& state) {
  follow_file_names(state);
  std::vector<uint64_t> shown;
  for (uint32_t p = 0; p < 2; ++p) {
    const Pane& pane = state.panes[p];
    if (pane.active >= pane.tabs.size()) continue;
    shown.push_back(pane.tabs[pane.active].document);
    apply_document_language(state, p);
  }
  // The documents in no pane pass one after another through the spare view, which ends up on the
  // last of them. They get only the theme's styles here; the full setup follows in
  // restore_view_state when one of them is shown.
  const StyleSettings styles = style_settings(state);
  for (const auto& [id, document] : state.documents) {
    if (std::find(shown.begin(), shown.end(), id) != shown.end()) continue;
    const Language& language = find_language(language_context(state), document.language);
    apply_styles(styles, view_for_document(state, id), language, true, false);
  }
  state.stale.document_map = true;
}

namespace {

// Whether the document holds unsaved edits: the modified state of a view
// that shows it (the editor document's save point is shared by every view of
// it), else the one captured when it was last shown.
bool text_modified(AppState& state, const Document& document) {
  // Unlike has_unsaved_changes, this never uses the spare view. The tab bar asks for every tab
  // each time it is sent, and pointing the spare view at each document in turn would be slow and
  // would disturb whoever is using it.
  for (uint32_t q = 0; q < 2 && document.editor; ++q) {
    const Pane& pane = state.panes[q];
    if (pane.active < pane.tabs.size() && pane.tabs[pane.active].document == document.id &&
        view_shows(pane_view(q), document))
      return get_modify(pane_view(q));
  }
  return document.modified;
}

// Sends only the differences between the pane's tabs and what the bar was last told, which is kept
// in shown_tab_bars. That record must match the bar row for row, so any other call that changed
// the bar's rows without updating it would put later updates on the wrong tabs.
void send_tab_bar(AppState& state, uint32_t p) {
  const Pane& pane = state.panes[p];
  AppState::ShownTabBar& bar = state.shown_tab_bars[p];
  const uint64_t limit = state.settings.bars.caption_limit;
  // The first sending, or a new caption limit, starts over: the bar is emptied together with its
  // record, so every tab below counts as inserted and gets a fresh caption.
  if (!bar.sent || bar.caption_limit != limit) {
    host::tab_bar_update(p, -1, "", "", 0);
    bar.tabs.clear();
    bar.sent = true;
    bar.caption_limit = limit;
  }
  // The tabs to show, with their tab numbers in the pane.
  std::vector<std::pair<size_t, const Document*>> now;
  now.reserve(pane.tabs.size());
  // A tab whose document is no longer registered is left out, so a row's number in the bar can
  // differ from the tab's index in the pane. With the document of tab 1 gone, tabs 0 and 2 become
  // rows 0 and 1.
  for (size_t i = 0; i < pane.tabs.size(); ++i) {
    auto found = state.documents.find(pane.tabs[i].document);
    if (found != state.documents.end()) now.emplace_back(i, &found->second);
  }
  // The tabs that came or went sit between the ones before and after them
  // that are still the same documents in the same order.
  std::vector<AppState::ShownTab>& shown = bar.tabs;
  const size_t n = now.size(), m = shown.size();
  size_t before = 0, after = 0;
  while (before < n && before < m && shown[before].document == now[before].second->id) ++before;
  // The matches at the end may not overlap those at the start, which the two subtractions ensure.
  // With A B C D shown and A C D now, before is 1 and after is 2, so one row is removed at 1 and
  // none is inserted.
  while (after < n - before && after < m - before && shown[m - 1 - after].document == now[n - 1 - after].second->id)
    ++after;
  const size_t removed = m - before - after, inserted = n - before - after;
  // Equal counts need no splice: when A B becomes B A, two rows differ on both sides, and the loop
  // below rewrites them in place.
  if (removed != inserted) {
    host::tab_bar_splice(p, static_cast<int32_t>(before), static_cast<int32_t>(removed), static_cast<int32_t>(inserted));
    const auto at = shown.erase(shown.begin() + static_cast<ptrdiff_t>(before),
                                shown.begin() + static_cast<ptrdiff_t>(before + removed));
    shown.insert(at, inserted, AppState::ShownTab{});
  }
  static const std::string no_path;
  for (size_t k = 0; k < n; ++k) {
    const auto [i, document] = now[k];
    const Tab& tab = pane.tabs[i];
    AppState::ShownTab& row = shown[k];
    bool changed = false;
    const std::string& path = document->disk ? document->disk->path : no_path;
    // Caption and tip are rebuilt only when the document, its name or its path differ, so an
    // update that just changes a mark does not measure and cut every caption again.
    if (row.document != document->id || row.name != document->name || row.path != path) {
      row.document = document->id;
      row.name = document->name;
      row.path = path;
      row.caption = to_c_string(truncate_caption(document->name, limit));
      row.tip = to_c_string(document->disk ? display_path(path) : document->name);
      changed = true;
    }
    // The marks of a tab packed into one number: 1 active, 2 modified, 4 read-only, 8 pinned, and
    // the colour 1 to 5 from bit 4 up. An active, pinned tab of colour 3 gives 1 + 8 + 48 = 57. A
    // colour outside the range counts as none.
    int32_t flags = 0;
    if (i == pane.active) flags |= 0x1;
    const bool modified = document->format_dirty || text_modified(state, *document);
    if (modified) flags |= 0x2;
    if (document_read_only(state, *document)) flags |= 0x4;
    if (tab.pinned) flags |= 0x8;
    if (tab.color >= 1 && tab.color <= 5) flags |= tab.color << 4;
    if (row.flags != flags) {
      row.flags = flags;
      changed = true;
    }
    // Uses the row number k, not the tab index i, since the rows leave out tabs without a
    // document.
    if (changed) host::tab_bar_update(p, static_cast<int32_t>(k), row.caption.c_str(), row.tip.c_str(), flags);
  }
  host::tab_bar_update(p, -2, "", "", 0);
}

// The tab bars that a batch held back.
void send_pending_tab_bars(AppState& state) {
  for (uint32_t p = 0; p < 2; ++p) {
    if (!state.tab_bar_pending[p]) continue;
    state.tab_bar_pending[p] = false;
    send_tab_bar(state, p);
  }
}

}  // namespace

void push_tab_bar(AppState& state, uint32_t p) {
  // During a batch only a mark is set, so a hundred opened files cost one sending of the bar
  // instead of a hundred. send_pending_tab_bars clears the mark and sends the state as it is by
  // then.
  if (state.opening_batch > 0) {
    state.tab_bar_pending[p] = true;
    return;
  }
  send_tab_bar(state, p);
}

namespace {

// The file name the start of the view's text gives: the first line is read
// in growing pieces until the name can no longer change (its 63 units are
// taken, or the line ends).
std::string name_from_first_line(ViewId view) {
  const auto end = static_cast<size_t>(get_line_end_position(view, 0));
  // A first line of 100000 bytes is tried at 4096, then 16384, 65536 and finally its full length,
  // stopping as soon as the name is long enough. Most names settle on the first piece, so a huge
  // single-line text is not copied whole. An empty line ends the loop on its first turn.
  for (size_t take = std::min<size_t>(end, 4096);; take = std::min(end, take * 4)) {
    // A piece may end inside a character; the cut is moved back so that no broken character gets
    // into the name.
    const auto at = static_cast<size_t>(floor_char_boundary(view, static_cast<Position>(take)));
    std::string name = sanitize_file_name(get_text_range(view, 0, static_cast<Position>(at)));
    if (take >= end || utf16_length(name) >= 63) return name;
  }
}

}  // namespace

void name_untitled_from_text(AppState& state, bool all) {
  for (auto& [id, document] : state.documents) {
    if (document.disk) continue;
    // The name from before the first renaming is kept here, so the tab can return to it when the
    // first line becomes empty or the setting is turned off.
    if (document.given_name.empty()) document.given_name = document.name;
    const bool shown = std::any_of(state.panes.begin(), state.panes.end(), [&, id = id](const Pane& pane) {
      return pane.active < pane.tabs.size() && pane.tabs[pane.active].document == id;
    });
    // Only documents in front in a pane can have been typed into, so the others are skipped unless
    // all are asked for, as the spare view would have to visit each of them.
    if (!all && !shown) continue;
    std::string name;
    if (state.settings.title_content) name = name_from_first_line(view_for_document(state, id));
    if (name.empty()) name = document.given_name;
    if (name == document.name) continue;
    document.name = std::move(name);
    push_document_tabs(state, id);
    state.stale.status = true;
  }
}

void push_document_tabs(AppState& state, uint64_t document) {
  for (uint32_t p = 0; p < 2; ++p) {
    const std::vector<Tab>& tabs = state.panes[p].tabs;
    if (std::any_of(tabs.begin(), tabs.end(), [&](const Tab& t) { return t.document == document; }))
      push_tab_bar(state, p);
  }
}

void push_ui_after_change(AppState& state) {
  if (state.opening_batch > 0) {
    state.ui_pending = true;
    return;
  }
  push_ui_state(state);
}

namespace {

// The focus goes to the active view; the map and the status bar show the
// active document at the end of the event (show_current_state).
void refresh_now(AppState& state) {
  host::focus_view(static_cast<int32_t>(state.active_pane));
  state.stale.document_map = true;
  state.stale.status = true;
}

// What a batch held back, sent.
void send_held_back(AppState& state) {
  // Each mark is cleared before its work is done. A batch can therefore be shown in the middle and
  // go on: what was sent is not sent again, and new changes set the marks anew.
  if (state.ui_pending) {
    state.ui_pending = false;
    push_ui_state(state);
  }
  send_pending_tab_bars(state);
  if (state.refresh_pending) {
    state.refresh_pending = false;
    refresh_now(state);
  }
}

}  // namespace

void refresh_after_change(AppState& state) {
  if (state.opening_batch > 0) {
    state.refresh_pending = true;
    return;
  }
  refresh_now(state);
}

// Called before a message box in the middle of a batch, so the window behind it shows the tabs
// opened so far. The batch stays open.
void show_batch_so_far(AppState& state) {
  if (state.opening_batch > 0) send_held_back(state);
}

void begin_tab_batch(AppState& state) { ++state.opening_batch; }

void end_tab_batch(AppState& state) {
  // Batches nest: after two begins, the first end only lowers the count to 1 and the second one
  // sends what was held back. An end without a begin does nothing, so the count can't drop below
  // zero.
  if (state.opening_batch == 0 || --state.opening_batch > 0) return;
  send_held_back(state);
}

namespace {

// How often a long batch shows how far it got: every so many paths, and
// whenever this long has passed since it last did.
constexpr size_t kProgressEvery = 100;
constexpr auto kProgressInterval = std::chrono::milliseconds(200);

}  // namespace

// Holds back tab bars, interface state and refreshes for as long as the object lives. Because the
// destructor closes the batch, an early return can't leave the window without updates.
OpeningBatch::OpeningBatch(AppState& state, size_t total)
    : state_(state), total_(total), last_shown_(AppState::Clock::now()) {
  begin_tab_batch(state_);
}

void OpeningBatch::next() {
  // Called before each path is opened, so the count names the file now being worked on.
  ++at_;
  // A single file never shows a count, nor does the first of several.
  if (total_ < 2 || at_ == 1) return;
  const auto now = AppState::Clock::now();
  // Path 100 shows its count however fast things go, while path 37 does so only when 200 ms have
  // passed since the last showing. Quick files thus don't spend their time on repaints, and slow
  // ones still show progress.
  if (at_ % kProgressEvery != 0 && now - last_shown_ < kProgressInterval) return;
  last_shown_ = now;
  shown_ = true;
  // The repaint of the count paints the views as well, each with the document
  // opened last: the tab bars are sent first, so that the tab shown active is
  // the one whose text the view shows (else they stay as they were when the
  // batch began, or when it last counted, until it ends).
  send_pending_tab_bars(state_);
  if (state_.show_window_for_progress) {
    // The window comes up with the tabs opened so far, then counts.
    state_.show_window_for_progress = false;
    host::bring_main_window_to_front();
  }
  const std::string k = std::to_string(at_), n = std::to_string(total_);
  Text text{"Abriendo " + k + " de " + n + " archivos\u2026", "Opening " + k + " of " + n + " files\u2026"};
  host::set_status_field(0, to_c_string(text.pick(state_.settings.spanish)).c_str());
  host::repaint_status_bar();
}

OpeningBatch::~OpeningBatch() {
  // The progress text stays in the status bar until the status is refreshed.
  if (shown_) state_.refresh_pending = true;
  end_tab_batch(state_);
}

void open_path_list(AppState& state, const std::vector<std::string>& paths) {
  OpeningBatch batch(state, paths.size());
  for (const std::string& path : paths) {
    batch.next();
    open_paths(state, path);
  }
}

LargeFileAnswer ask_large_file(bool suppress, bool spanish, const std::string& path) {
  auto stamp = file_stamp(path);
  LargeFileAnswer answer;
  // The limit is the size at the moment of asking. Bytes added to the file after that, such as a
  // log still being written, are beyond what was agreed to and are not loaded; report_left_out
  // tells of them.
  if (stamp) answer.limit = stamp->size;
  // A file that can't be examined raises no question here; the attempt to read it gives the proper
  // error.
  if (!stamp || stamp->size < kOpenAsksFromSize || suppress) return answer;
  Text warning{"El archivo ocupa 2 GiB o más. Abrirlo puede tardar varios minutos y consumir mucha memoria.",
               "The file is at least 2 GiB. Opening it may take several minutes and use a lot of memory."};
  std::string text = display_path(file_name_of_path(path)) + "\n\n" + warning.pick(spanish);
  std::vector<std::string> choices = spanish ? std::vector<std::string>{"Cancelar", "Abrir"}
                                             : std::vector<std::string>{"Cancel", "Open"};
  // Cancel is choice 0 and Open is choice 1, so any other result leaves the file unopened.
  answer.open = message_box("Pellucor", text, choices, 0) == 1;
  return answer;
}

bool confirm_large_file(bool suppress, bool spanish, const std::string& path) {
  return ask_large_file(suppress, spanish, path).open;
}

void report_left_out(const std::string& name, uint64_t left_out, bool spanish) {
  if (left_out == 0) return;
  const std::string n = std::to_string(left_out);
  Text text{"«" + name + "»: el archivo creció mientras se leía; no se cargaron sus últimos " + n + " bytes.",
            "“" + name + "”: the file grew while it was read; its last " + n + " bytes were not loaded."};
  host::set_status_field(0, to_c_string(text.pick(spanish)).c_str());
}

namespace {

// The open document whose file is the path by the same-file rule.
std::optional<uint64_t> document_with_file(AppState& state, const std::string& key) {
  for (auto& [id, document] : state.documents) {
    if (!document.disk) continue;
    if (same_file_path(document.disk->path, key)) return id;
    // The stored path of a detached document is resolved again as well, since it may reach the
    // same file by another route than the resolved path searched for.
    if (document.disk->detached) {
      auto canonical = canonical_path(document.disk->path);
      if (canonical && same_file_path(*canonical, key)) return id;
    }
  }
  return std::nullopt;
}

// Finds the document's tab, active pane first, and makes it active.
bool show_document(AppState& state, uint64_t id) {
  for (uint32_t k = 0; k < 2; ++k) {
    // Tries the active pane and then the other one, so a document open in both is shown where the
    // user is already working.
    uint32_t p = k == 0 ? state.active_pane : 1 - state.active_pane;
    Pane& pane = state.panes[p];
    for (size_t i = 0; i < pane.tabs.size(); ++i)
      if (pane.tabs[i].document == id) {
        activate_pane(state, p, i);
        return true;
      }
  }
  return false;
}

// Steps of opening shared by open_paths and Open All Recent Files: a document
// id (new or found), or none; `handed_on` when the path opened elsewhere.
std::optional<uint64_t> open_one(AppState& state, const std::string& path, bool& opened_new, bool& handed_on,
                                 uint64_t& left_out) {
  // All three results are reset first, so a caller never reads those of an earlier path. A newly
  // created document has no tab yet, while one found open has already been brought to the front;
  // opened_new tells the caller which it is.
  opened_new = false;
  handed_on = false;
  left_out = 0;
  if (is_directory(path)) {
    handed_on = open_file_of_kind(state, kFolderKind, path);
    return std::nullopt;
  }
  auto canonical = canonical_path(path);
  // A path that doesn't resolve, such as a missing file, is used as given, so the messages below
  // still have something to name.
  std::string key = canonical ? *canonical : path;
  // Looked for before the kind of file is considered, so a document that is already open is shown
  // even if its extension would now send it elsewhere.
  if (auto id = document_with_file(state, key)) {
    show_document(state, *id);
    Document& document = document_by_id(state, *id);
    // reload_document works on the active tab, which is why the document is shown first. This
    // brings a detached document back once its path leads to a regular file again.
    if (document.disk && document.disk->detached && is_regular_file(key)) reload_document(state, std::nullopt, false);
    return id;
  }
  if (!is_regular_file(key)) {
    show_batch_so_far(state);
    message_box("Pellucor", "No se encuentra un archivo regular en " + display_path(path), {"OK"}, 0);
    return std::nullopt;
  }
  int kind = classify_by_extension(state.settings, key);
  if (kind == kWorkspaceFileKind) {
    handed_on = open_file_of_kind(state, kind, key);  // a project panel
    return std::nullopt;
  }
  if (kind == 1) {
    auto result = open_in_new_instance(state, key);
    if (!result) show_error_message(result.error(), state.settings.spanish);
    handed_on = static_cast<bool>(result);
    return std::nullopt;
  }
  LargeFileAnswer large = ask_large_file(state.settings.edit.suppress_2gb, state.settings.spanish, key);
  if (!large.open) return std::nullopt;
  Document meta;
  meta.name = display_path(file_name_of_path(key));
  meta.language = language_for_path(language_context(state), meta.name);
  auto opened = [&](uint64_t id) {
    // Runs only after the file has really been read: a failed opening must neither change the last
    // folder nor take the file off the recent list.
    state.settings.last_directory = folder_of_path(key);
    remove_recent_file(recent_files(state), key);
    recent_files_changed(state);
    opened_new = true;
    return id;
  };
  auto id = create_file_document_tab(state, std::move(meta), key, std::nullopt, large.limit, std::nullopt, {}, &left_out);
  if (!id) {
    show_batch_so_far(state);
    message_box("Pellucor", display_path(path) + "\n" + id.text().pick(state.settings.spanish), {"OK"}, 0);
    return std::nullopt;
  }
  return opened(*id);
}

}  // namespace

bool open_paths(AppState& state, const std::string& path) {
  bool opened_new = false, handed_on = false;
  uint64_t left_out = 0;
  auto id = open_one(state, path, opened_new, handed_on, left_out);
  if (!id) return handed_on;
  if (opened_new) {
    add_document_tab(state, *id, true);
    report_left_out(document_by_id(state, *id).name, left_out, state.settings.spanish);
    return true;
  }
  auto found = state.documents.find(*id);
  // A document that was open already counts as opened, except when it is still detached, meaning
  // its file could not be brought back.
  return found != state.documents.end() && !(found->second.disk && found->second.disk->detached);
}

void open_all_recent_files(AppState& state) {
  // Works on a copy because open_one takes each file it opens off the real list, which would upset
  // a walk over it.
  RecentFiles copy = recent_files(state);
  OpeningBatch batch(state, copy.size());
  std::optional<uint64_t> last;
  for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
    batch.next();
    bool opened_new = false, handed_on = false;
    uint64_t left_out = 0;
    auto id = open_one(state, it->path, opened_new, handed_on, left_out);
    if (!id) continue;
    if (opened_new) {
      // Only the file that takes the start document's place goes through the full tab routine. The
      // rest are added without being shown, which spares a switch of the view for each; the last
      // one is brought to the front after the loop.
      if (can_replace_start_document(state)) {
        add_document_tab(state, *id, true);
      } else {
        Tab tab;
        tab.document = *id;
        state.panes[state.active_pane].tabs.push_back(tab);
      }
    }
    last = id;
  }
  if (last) {
    show_document(state, *last);
    push_tab_bar(state, 0);
    push_tab_bar(state, 1);
  }
}

void new_document(AppState& state) {
  uint32_t n = ++state.new_document_counter;
  Document meta;
  meta.name = state.settings.spanish ? "nuevo" + std::to_string(n) : "new " + std::to_string(n);
  meta.given_name = meta.name;
  meta.language = find_language(language_context(state), state.settings.new_language).name;
  meta.encoding = state.settings.new_encoding;
  // The values are the editor's own line-end modes: 0 is CR LF, 1 is CR and 2 is LF. Any other
  // stored setting falls back to CR LF.
  int eol = state.settings.new_eol == 1 ? 1 : state.settings.new_eol == 2 ? 2 : 0;
  uint64_t id = create_document_tab(state, std::move(meta), "", eol, {});
  add_document_tab(state, id, false);
}

// Does nothing for a document without a file. With ask set, unsaved changes must be given up
// explicitly; callers that pass false have dealt with them already or know there is nothing to
// keep.
void reload_document(AppState& state, std::optional<Encoding> encoding, bool ask) {
  Tab* tab = active_tab(state);
  if (!tab) return;
  uint64_t id = tab->document;
  Document& document = document_by_id(state, id);
  if (!document.disk) return;
  if (ask && has_unsaved_changes(state, id)) {
    if (message_box("Pellucor", "¿Descartar los cambios y volver a abrir el archivo?", {"Recargar", "Cancelar"}, 1) !=
        0)
      return;
  }
  std::string path = document.disk->path;
  LargeFileAnswer large = ask_large_file(state.settings.edit.suppress_2gb, state.settings.spanish, path);
  if (!large.open) return;
  reload_document_file(state, id, encoding, large.limit, file_stamp(path), document.monitoring);
}

bool activate_document(AppState& state, uint64_t id) { return show_document(state, id); }

// Two different operations. With convert, the text stays and will be written in the new encoding.
// Without it, the bytes stay and are read in another encoding, either again from the disk or in
// place. The mode chosen first decides which questions are asked and whether the text changes at
// all.
void reinterpret_encoding(AppState& state, const Encoding& target, bool convert) {
  Tab* tab = active_tab(state);
  if (!tab) return;
  uint64_t id = tab->document;
  Document& document = document_by_id(state, id);
  if (document.disk && document.disk->detached) return;
  // A copy, because the record's encoding is overwritten later while the old one is still needed
  // to turn the text back into its bytes.
  const Encoding current = document.encoding;
  enum class Mode { Reload, InPlace, Reencode } mode;
  if (convert) {
    if (target == current) return;
    mode = Mode::Reencode;
  } else if (current.kind == EncodingKind::Legacy || target.kind == EncodingKind::Legacy) {
    mode = Mode::Reload;
  } else if (target == current) {
    return;
  } else if ((current.kind == EncodingKind::Utf8 && target.kind == EncodingKind::Ansi) ||
             (current.kind == EncodingKind::Ansi && target.kind == EncodingKind::Utf8)) {
    mode = Mode::InPlace;
  } else {
    mode = Mode::Reencode;
  }
  // Code page 65001 is UTF-8, so on such a system ANSI would not be an encoding of its own.
  if (target.kind == EncodingKind::Ansi && ansi_code_page() == 65001) return;
  bool spanish = state.settings.spanish;
  ViewId view = pane_view(state.active_pane);
  // An empty document without a file has no bytes to read again, so only its encoding is set and
  // no saving is asked for.
  if (mode != Mode::Reencode && !document.disk && get_length(view) == 0) mode = Mode::Reencode;
  if (mode != Mode::Reencode) {
    // Reading the bytes another way needs them on the disk, so a document without a file counts as
    // changed and has to be saved first. If the save fails or is cancelled, nothing has changed.
    bool changes = !document.disk || has_unsaved_changes(state, id);
    std::vector<std::string> choices = spanish ? std::vector<std::string>{"Continuar", "Cancelar"}
                                               : std::vector<std::string>{"Continue", "Cancel"};
    if (changes) {
      Text question{"Hay que guardar antes de volver a interpretar los bytes. Se perderá el historial de deshacer. "
                    "¿Continuar?",
                    "Save this file before reinterpreting its bytes? Undo history will be cleared."};
      if (message_box("Pellucor", question.pick(spanish), choices, 1) != 0) return;
      if (!save_document(state, false, false)) return;
    } else if (can_undo(view) || can_redo(view)) {
      Text question{"Se perderá el historial de deshacer. ¿Continuar?", "Undo history will be cleared. Continue?"};
      if (message_box("Pellucor", question.pick(spanish), choices, 1) != 0) return;
    }
  }
  Document& saved = document_by_id(state, id);
  if (mode == Mode::Reload) {
    reload_document(state, target, false);
    return;
  }
  // Read where it lies: the editor neither copies nor moves a large text for it.
  const std::array<std::string_view, 2> pieces = view_text_pieces(view);
  if (mode == Mode::Reencode) {
    // The text must be writable in the new encoding: tried here, where want of
    // memory for the trial is told and changes nothing.
    if (target.kind == EncodingKind::Ansi || target.kind == EncodingKind::Legacy) {
      // Two layers of result: the outer one is empty when memory ran out, which has been told by
      // then, and the inner one holds an encoding error still to be shown. The encoded bytes are
      // thrown away, as only the success matters.
      auto encoded = without_room_told(state, [&]() -> Status {
        for (std::string_view piece : pieces)
          if (auto bytes = encode_text(target, piece); !bytes) return bytes.error();
        return {};
      });
      if (!encoded) return;
      if (!*encoded) {
        show_error_message(encoded->error(), spanish);
        return;
      }
    }
    saved.encoding = target;
    // Going back to the file's own encoding removes the mark: for a UTF-8 file, converting to ANSI
    // sets it and converting to UTF-8 again clears it. A document without a file is always marked.
    saved.format_dirty = !(saved.disk && saved.disk->encoding == target);
    state.session_changed = true;
    push_document_tabs(state, saved.id);
    return;
  }
  // In place: the same bytes read in the other encoding, only when reading
  // them back gives those bytes again; the selection follows its characters.
  struct Reread {
    std::string text;
    uint64_t anchor, caret;
  };
  // Everything that can fail is done on copies in here, so an error or lack of memory leaves the
  // view, the record and the undo history as they were.
  auto reread = without_room_told(state, [&]() -> Result<Reread> {
    std::string text;
    text.reserve(pieces[0].size() + pieces[1].size());
    text.append(pieces[0]).append(pieces[1]);
    auto first = encode_text(current, text);
    if (!first) return first.error();
    auto decoded = decode_text(target, *first);
    if (!decoded) return decoded.error();
    auto again = encode_text(target, *decoded);
    if (!again) return again.error();
    // With ANSI as Windows-1252, the UTF-8 character é is the bytes C3 A9, which read as Ã© and
    // are written back as C3 A9, so it passes. A lone E9 is not valid UTF-8 and would not come
    // back the same, so that change is refused and the file's bytes are never altered silently.
    if (*again != *first) return failure_es("La reinterpretación cambiaría los bytes originales.");
    // Positions count bytes of the editor's UTF-8 text, so they shift with the reading: in the
    // example of é, a caret after it at 2 belongs after Ã© at 4.
    const uint64_t anchor =
        map_reinterpreted_position(text, current, target, *decoded, static_cast<uint64_t>(get_anchor(view)));
    const uint64_t caret =
        map_reinterpreted_position(text, current, target, *decoded, static_cast<uint64_t>(get_current_pos(view)));
    return Reread{std::move(*decoded), anchor, caret};
  });
  if (!reread) return;
  if (!*reread) return show_error_message(reread->error(), spanish);
  const std::string& decoded = (*reread)->text;
  const uint64_t anchor = (*reread)->anchor, caret = (*reread)->caret;
  if (!room_to_insert(view, decoded.size())) return show_error_message(no_room_for_change(), spanish);
  // The scroll line and bookmarks are read before load_text replaces the text they belong to, and
  // put back by line number afterwards.
  size_t first_line = get_first_visible_line(view);
  std::vector<size_t> bookmarks = collect_marked_lines(view);
  load_text(view, decoded);
  set_change_history_from_settings(state, view);
  for (size_t line : bookmarks) add_bookmark(view, line);
  saved.encoding = target;
  // The bytes on disk are unchanged and are now understood in the new encoding. Leaving the old
  // one in the disk record would make a later conversion judge format_dirty against the wrong
  // encoding.
  if (saved.disk) saved.disk->encoding = target;
  // True because the document was saved above or had no changes to begin with, so the view's text
  // matches the file.
  saved.modified = false;
  saved.format_dirty = false;
  set_read_only(view, document_read_only(state, saved));
  set_sel(view, static_cast<Position>(clamp_position(view, anchor)), static_cast<Position>(clamp_position(view, caret)));
  set_first_visible_line(view, first_line);
  state.session_changed = true;
  push_document_tabs(state, saved.id);
}

void move_tab(AppState& state, size_t from, size_t to, bool force) {
  Pane& pane = state.panes[state.active_pane];
  if (from >= pane.tabs.size() || to >= pane.tabs.size()) return;
  // Pinned and unpinned tabs keep to their own groups; only a forced move may cross between them.
  if (!force && pane.tabs[from].pinned != pane.tabs[to].pinned) return;
  uint64_t active = pane.active < pane.tabs.size() ? pane.tabs[pane.active].document : 0;
  Tab tab = pane.tabs[from];
  pane.tabs.erase(pane.tabs.begin() + static_cast<ptrdiff_t>(from));
  // The target is the final index, after the tab has been taken out: moving 0 to 2 in A B C D
  // gives B C D and then B C A D.
  pane.tabs.insert(pane.tabs.begin() + static_cast<ptrdiff_t>(to), tab);
  // The active tab is found again by its document, since the move can shift its index even when
  // another tab was moved.
  for (size_t i = 0; i < pane.tabs.size(); ++i)
    if (pane.tabs[i].document == active) pane.active = i;
  state.session_changed = true;
  push_tab_bar(state, state.active_pane);
}

void apply_arguments_to_opened(AppState& state, const Args& args, const std::string& path) {
  Tab* tab = active_tab(state);
  if (!tab) return;
  Document& document = document_by_id(state, tab->document);
  if (!document.disk) return;
  auto canonical = canonical_path(path);
  // The opening may have failed or brought another document to the front. The arguments are
  // applied only if the active document is the requested file, by its given or its resolved path.
  if (document.disk->path != path && !(canonical && *canonical == document.disk->path)) return;
  if (args.read_only) {
    document.read_only_request = true;
    set_read_only(pane_view(state.active_pane), true);
  }
  // A user-defined language named by -udl= wins over -l.
  if (args.udl) set_document_language(state, "udl:" + *args.udl);
  else if (args.lang) set_document_language(state, *args.lang);
  ViewId view = pane_view(state.active_pane);
  // An exact position wins over a line and column. Both come after the language is set, so the
  // jump works on the view in its final setup.
  if (args.position) {
    goto_pos(view, static_cast<Position>(clamp_position(view, *args.position)));
  } else if (args.line) {
    size_t line = *args.line > 0 ? static_cast<size_t>(*args.line - 1) : 0;
    size_t lines = get_line_count(view);
    if (line >= lines) line = lines ? lines - 1 : 0;
    Position pos = position_from_line(view, line);
    // Column 1 is the start of the line, which pos already is, so only larger columns need a
    // search.
    if (args.column && *args.column > 1) pos = find_column(view, line, static_cast<size_t>(*args.column - 1));
    goto_pos(view, pos);
  }
  if (args.monitor) {
    document.monitoring = true;
    set_read_only(view, true);
  }
}

void empty_recent_files(AppState& state) {
  free_recent_entries(recent_files(state));
  recent_files_changed(state);
}

std::optional<std::string> recent_file_path(AppState& state, uint32_t id) {
  // Returns a copy of the path, because opening the file removes its entry from the list.
  for (const RecentFile& r : recent_files(state))
    if (static_cast<uint32_t>(r.id) == id) return r.path;
  return std::nullopt;
}

void select_delimited_text(AppState& state, uint32_t pane, intptr_t position) {
  // The pane number comes from outside, so it is checked before it is used as an index; an empty
  // pane has no document to select in.
  if (pane > 1 || state.panes[pane].tabs.empty()) return;
  const EditingPreferences& edit = state.settings.edit;
  select_between_delimiters(pane_view(pane), position, edit.delimiters.first, edit.delimiters.second,
                            edit.delimiter_all);
}

uint64_t document_length(AppState& state, uint64_t id) {
  return static_cast<uint64_t>(get_length(view_for_document(state, id)));
}

// Must run before commands are dispatched by name. A family is registered by its prefix with a
// second function that says whether a name belongs to it, so names that only share the prefix are
// turned down.
void register_document_commands() {
  std::vector<std::string> files;
  for (std::string_view rest :
       {"NEW", "OPEN", "SAVE", "SAVEAS", "SAVECOPYAS", "SAVEALL", "CLOSE", "RELOAD", "OPEN_FOLDER", "RENAME",
        "DELETE", "LOADSESSION", "SAVESESSION", "PRINT", "PRINTNOW", "RESTORELASTCLOSEDFILE"})
    files.push_back("IDM_FILE_" + std::string(rest));
  for (std::string& name : table_command_names("IDM_FILE_CLOSEALL")) files.push_back(std::move(name));
  // 9 is the length of IDM_FILE_, so the handler gets just the rest, such as SAVEAS. The 16 below
  // does the same for IDM_WINDOW_SORT_; changing a prefix means changing its number too.
  register_commands([](AppState& state, std::string_view name) { handle_file_command(state, name.substr(9)); },
                    files);
  register_command_family(
      "IDM_WINDOW_SORT_", [](AppState& state, std::string_view name) { sort_tabs(state, name.substr(16)); },
      [](std::string_view name) { return tab_sort_order(name.substr(16)).has_value(); });
  register_command_family(
      "IDM_LANG_",
      [](AppState& state, std::string_view name) {
        // The full command name is passed on, because the language table is matched by the whole
        // name, not by what follows the prefix.
        if (active_tab(state)) set_document_language(state, std::string(name));
      },
      [](std::string_view name) {
        const auto& table = languages_table();
        return std::any_of(table.begin(), table.end(), [&](const Language& l) { return l.command == name; });
      });
  register_command_family(
      "IDM_FORMAT_",
      [](AppState& state, std::string_view name) {
        // The same encodings are offered twice in this family: names containing _CONV2_ convert
        // the text, the others only change how the bytes are read.
        if (auto encoding = encoding_of_format_command(name); encoding && active_tab(state))
          reinterpret_encoding(state, *encoding, name.find("_CONV2_") != std::string_view::npos);
      },
      [](std::string_view name) { return encoding_of_format_command(name).has_value(); });
}

}  // namespace pellucor
