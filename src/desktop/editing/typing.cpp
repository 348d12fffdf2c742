// Typing assistance in the active view: word, function and path completion, call tips,
// closing tags and bracket pairs, and the word index of the document.
#include "src/desktop/editing/typing.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/src/editing.h"
#include "engine/src/messages.h"
#include "engine/src/tags.h"
#include "host/host.h"
#include "src/complete.h"
#include "src/desktop/app_state.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/editing/lines.h"
#include "src/desktop/window/host_calls.h"
#include "src/languages.h"
#include "src/utf8.h"
#include "src/word_index.h"

namespace pellucor {

namespace {

// Scintilla's SCI_GETDOCPOINTER, SCI_GETENDSTYLED and SCI_COLOURISE.
constexpr uint32_t kSciGetDocPointer = 2357, kSciGetEndStyled = 2028, kSciColourise = 4003;

// Limits of what one keystroke or request reads and offers.
constexpr size_t kAutomaticPrefixLimit = 64;
constexpr size_t kCandidateLimit = 1600;
// From this length on, typing no longer offers the document's words. An explicit request still
// does below the next limit, by scanning the text once instead of keeping an index.
constexpr Position kAutomaticWordsBelow = 1'000'000;
constexpr Position kExplicitWordsBelow = 16'000'000;
constexpr Position kCallTextBytes = 8192;
constexpr size_t kCallTextLines = 32;
constexpr Position kPathTextBytes = 8192;
constexpr Position kTagTextBytes = 65536;
// In Scintilla's HTML lexer the styles of embedded scripts start here, and in a script ">" is
// usually an operator and not the end of a tag.
constexpr int kFirstScriptStyle = 40;
constexpr size_t kMostWordIndexes = 8;

// Surrogate code points are refused because they have no UTF-8 form, and the character is encoded
// later.
bool valid_scalar(intptr_t c) { return c >= 0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

ViewId active_view(const AppState& state) { return pane_view(state.active_pane); }

// Identifies the text a view holds. The word indexes are matched with the host's text changes by
// this value, not by the document id.
uintptr_t editor_document(ViewId view) { return static_cast<uintptr_t>(send_raw_message(view, kSciGetDocPointer, 0, 0)); }

// The bytes from `from` up to the caret, in place.
std::string_view text_before(ViewId view, Position from, Position caret) {
  // The test keeps the length from going below zero. The result points into the editor's text and
  // must not be used after an edit.
  return caret > from ? view_text_range(view, from, caret - from) : std::string_view();
}

std::string join_lines(const std::vector<std::string>& entries) {
  std::string out;
  for (const std::string& e : entries) {
    if (!out.empty()) out.push_back('\n');
    out += e;
  }
  return out;
}

// ---- the word indexes ----

void drop_word_index(TypingState& typing, std::map<uint64_t, DocumentWords>::iterator it) {
  // Watching is switched off while the entry still holds the editor pointer; erasing first would
  // lose it.
  host::watch_text_changes(it->second.editor, false);
  typing.words.erase(it);
}

// Brings every index up to date with the changes the window kept.
void take_text_changes(TypingState& typing) {
  host::TextChange change;
  // Empties the host's queue, matching each change against the indexes. Document 0 drops every
  // index and an incomplete change drops the one it belongs to, since neither can be applied;
  // word_index_for builds a dropped index again on next use.
  while (host::take_text_change(change)) {
    for (auto it = typing.words.begin(); it != typing.words.end();) {
      // Taken before the entry may be erased, which would invalidate the iterator.
      auto next = std::next(it);
      if (change.document == 0 || (it->second.editor == change.document && !change.complete)) {
        drop_word_index(typing, it);
      } else if (it->second.editor == change.document) {
        // Only the changed text and what stands on either side of it are handed over, so a
        // keystroke does not cost a pass over the document.
        apply_text_change(it->second.index, std::string_view(change.before, change.before_length),
                          std::string_view(change.text, change.text_length),
                          std::string_view(change.after, change.after_length), change.inserted);
      }
      it = next;
    }
  }
}

// The index of the active document's words, made on first use.
const WordIndex& word_index_for(AppState& state, ViewId view, uint64_t document, const std::u32string& extra) {
  TypingState& typing = state.typing;
  // Queued changes must be applied before an index is looked up or built. A new index is read from
  // the current text, and an older change applied to it afterwards would count twice.
  take_text_changes(typing);
  const uintptr_t editor = editor_document(view);
  for (auto it = typing.words.begin(); it != typing.words.end();) {
    auto next = std::next(it);
    const bool current = it->first == document && it->second.editor == editor && it->second.index.extra == extra;
    // Drops this document's index when the view holds another text or the extra word characters
    // changed, since both alter what counts as its words, and drops the indexes of documents no
    // longer open.
    if ((it->first == document && !current) || !state.documents.contains(it->first)) drop_word_index(typing, it);
    it = next;
  }
  auto it = typing.words.find(document);
  if (it == typing.words.end()) {
    if (typing.words.size() >= kMostWordIndexes) {
      // At the limit of eight, the index with the lowest use number, the one unused for longest,
      // makes room.
      auto oldest = std::min_element(typing.words.begin(), typing.words.end(),
                                     [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
      drop_word_index(typing, oldest);
    }
    // The new index depends on being told of later edits, so watching starts along with it.
    host::watch_text_changes(editor, true);
    it = typing.words.emplace(document, DocumentWords{editor, 0, build_word_index(view_text(view), extra)}).first;
  }
  // A running counter serves as the time of last use. The reference returned is good until the
  // index is dropped, so callers use it at once.
  it->second.used = ++typing.uses;
  return it->second.index;
}

bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ---- closing tags ----

// The style of the byte before the caret, styled first when the lexer has
// not reached it yet.
int style_before(ViewId view, Position caret) {
  // The lexer may not have reached a character that was just typed, and its style would be out of
  // date. Styling starts again at the beginning of a line, where Scintilla lexers can resume. The
  // caret must be greater than 0, as the byte before it is read.
  const auto styled = static_cast<Position>(send_raw_message(view, kSciGetEndStyled, 0, 0));
  if (styled < caret) {
    const Position from = position_from_line(view, line_from_position(view, styled));
    send_raw_message(view, kSciColourise, from, static_cast<intptr_t>(caret));
  }
  return get_style_index_at(view, caret - 1);
}

void insert_closing_tag(ViewId view, std::string_view language) {
  const Position caret = get_current_pos(view);
  const bool html = language == "html";
  // The test for 0 comes first because style_before reads the byte before the caret.
  if (caret == 0 || (html && style_before(view, caret) >= kFirstScriptStyle)) return;
  // Only the last 64 KiB are searched, cut at a character boundary, so a keystroke costs the same
  // in a long document.
  const Position from = caret > kTagTextBytes ? floor_char_boundary(view, caret - kTagTextBytes) : 0;
  const std::string_view text = text_before(view, from, caret);
  if (const auto tag = closing_tag_for(text, text.size(), html)) insert_text(view, *tag);
}

// ---- partners ----

struct StandardPair {
  char open, close;
};
// The order matters: the switches in EditingPreferences::pairs are read with the same index.
constexpr std::array<StandardPair, 5> kStandardPairs{{{'(', ')'}, {'[', ']'}, {'{', '}'}, {'\'', '\''}, {'"', '"'}}};

// Characters in this range take one byte in UTF-8, so the cast to char where the custom pairs are
// inserted loses nothing.
bool printable_ascii(char32_t c) { return c >= 33 && c <= 126; }

char matching_close(uint8_t open) { return open == '(' ? ')' : open == '[' ? ']' : open == '{' ? '}' : 0; }

bool is_close_bracket(uint8_t c) { return c == ')' || c == ']' || c == '}'; }

// Remembers the pair before inserting its partner. A full list is emptied, which only means that
// older partners are no longer typed over.
void insert_partner(PendingPairs& pairs, ViewId view, Position typed_at, const StandardPair& pair) {
  if (pairs.entries.size() >= kMostPendingPairs) pairs.entries.clear();
  pairs.entries.push_back({typed_at, static_cast<char32_t>(pair.open), static_cast<char32_t>(pair.close)});
  insert_text(view, std::string(1, pair.close));
  // Read after the insertion so that the partner itself does not look like a foreign edit at the
  // next keystroke.
  pairs.modifications = host::get_modification_count();
}

// Types over the partner inserted for the newest remembered pair of this
// kind. True when done.
bool type_over(PendingPairs& pairs, ViewId view, Position caret, const StandardPair& pair) {
  auto& entries = pairs.entries;
  auto it = std::find_if(entries.rbegin(), entries.rend(), [&](const PendingPair& e) {
    return e.open == static_cast<char32_t>(pair.open) && e.close == static_cast<char32_t>(pair.close);
  });
  if (it == entries.rend()) return false;
  // std::next(it).base() is the forward iterator to the element the reverse iterator stands on.
  // The entry goes even if its partner turns out to be missing below.
  entries.erase(std::next(it).base());
  const Position length = get_length(view);
  // Spaces before the partner are skipped. In "(a)  )" with the caret at 3 behind the typed ")",
  // the old partner is found at 5 and deleted, and the caret moves to 5.
  Position at = caret;
  while (at < length && get_char_at(view, at) == ' ') ++at;
  // Without the partner there the typed character stays as it is, and a quote may then open a new
  // pair.
  if (at >= length || get_char_at(view, at) != static_cast<uint8_t>(pair.close)) return false;
  delete_ascii_char_at(view, at);
  set_sel(view, at, at);
  return true;
}

// ---- call tips ----

// The signatures of a name: the exact entry, else the first whose name is,
// ASCII letter case aside, the whole name or its last part after "." or ":".
const std::vector<std::string>* signatures_of(const Language& language, std::string_view name) {
  if (auto it = language.api.find(std::string(name)); it != language.api.end()) return &it->second;
  // For "obj.Print" the part after the dot is compared as well, so an entry "print" serves it.
  // This runs only when the exact lookup failed, as it walks the whole table.
  const size_t cut = name.find_last_of(".:");
  const std::string_view last = cut == std::string_view::npos ? name : name.substr(cut + 1);
  auto same = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
             return lower(x) == lower(y);
           });
  };
  for (const auto& [key, signatures] : language.api)
    if (same(key, name) || same(key, last)) return &signatures;
  return nullptr;
}

}  // namespace

// Called once the character is in the text. It first drops remembered pairs that can no longer be
// relied on, then tries the custom pairs, and last the standard ones, where typing over an
// existing partner goes before inserting another.
void auto_insert_pair(PendingPairs& pairs, ViewId view, uint32_t pane, uint64_t document, char32_t character,
                      const EditingPreferences& edit) {
  const Position caret = get_current_pos(view);
  // 1. The character typed is just before the caret.
  const std::string form = utf8_of(character);
  // If the typed character is not just before the caret, something else moved the caret or changed
  // the text, and the remembered positions mean nothing.
  if (caret < form.size() || view_text_range(view, caret - form.size(), form.size()) != form) {
    pairs.entries.clear();
    return;
  }
  const Position typed_at = caret - form.size();
  // 2. Another tab, or the text changed otherwise since the last insertion.
  const uint64_t modifications = host::get_modification_count();
  // The typed character accounts for exactly one modification. If 41 was recorded last, 42 is
  // expected now; any other count means an edit in between that may have shifted the positions.
  if (pairs.pane != pane || pairs.document != document || modifications != pairs.modifications + 1)
    pairs.entries.clear();
  pairs.pane = pane;
  pairs.document = document;
  pairs.modifications = modifications;
  // 3. Partners whose opening character left the caret's line or changed.
  const Position line_start = position_from_line(view, line_from_position(view, caret));
  // Keeps a pair only while its opening character still stands at its position, on the caret's
  // line and before the typed character.
  std::erase_if(pairs.entries, [&](const PendingPair& e) {
    return e.position < line_start || e.position >= typed_at || get_char_at(view, e.position) != e.open;
  });
  // 4. What stands around the typed character.
  const Position length = get_length(view);
  // The byte at caret - 1 is the typed character itself, so the one before it is at caret - 2.
  // This holds for the standard pairs, which are ASCII.
  const uint8_t previous = caret >= 2 ? get_char_at(view, caret - 2) : 0;
  const bool previous_blank =
      caret < 2 || previous == 0 || previous == '\t' || previous == '\n' || previous == '\r' || previous == ' ';
  const uint8_t following = caret < length ? get_char_at(view, caret) : 0;
  const bool following_blank =
      caret >= length || following == '\t' || following == '\n' || following == '\r' || following == ' ';
  // 5. The user's pairs.
  if (following_blank)
    for (const CharPair& pair : edit.custom_pairs)
      if (printable_ascii(pair.first) && printable_ascii(pair.second) && character == pair.first) {
        // Custom partners are not remembered, so typing the closing character later does not type
        // over them. As this loop runs first, a custom pair wins over a standard one with the same
        // opening character.
        insert_text(view, std::string(1, static_cast<char>(pair.second)));
        return;
      }
  // 6. The standard pairs.
  for (size_t i = 0; i < kStandardPairs.size(); ++i) {
    if (!edit.pairs[i]) continue;
    const StandardPair& pair = kStandardPairs[i];
    // Closing is tried before opening because both characters of a quote pair are the same: a
    // second quote should first complete the pair that is waiting.
    if (character == static_cast<char32_t>(pair.close) && type_over(pairs, view, caret, pair)) return;
    if (character != static_cast<char32_t>(pair.open)) continue;
    bool insert;
    if (pair.open == pair.close) {
      const char close = matching_close(previous);
      // A quote gets a partner between blanks, just after an opening bracket with a blank or that
      // bracket's own closer next, or after a blank with a closing bracket next. After a letter,
      // as in "don't", it gets none.
      insert = (previous_blank && following_blank) ||
               (close && (following_blank || following == static_cast<uint8_t>(close))) ||
               (previous_blank && is_close_bracket(following));
    } else {
      // An opening bracket typed directly before a word stays alone, since it is probably meant to
      // enclose text already there.
      insert = following_blank || is_close_bracket(following);
    }
    if (insert) insert_partner(pairs, view, typed_at, pair);
    return;
  }
}

// Gathers candidates from the language's function names, the document's words or both, and shows
// them as a list. An explicit request picks by mode, 0 for functions and 1 for words; while
// typing, the settings decide and mode is not looked at.
void show_completion_list(AppState& state, int mode, bool explicit_request) {
  if (!active_tab(state)) return;
  const ViewId view = active_view(state);
  const Document& document = active_document(state);
  const Settings& settings = state.settings;
  const EditingPreferences& edit = settings.edit;
  const std::u32string extra = edit.custom_word ? decode_word_characters(edit.extra_word) : std::u32string();
  // 1. The word before the caret; none at all when it is too long to offer anything.
  const Position caret = get_current_pos(view);
  const Position from = caret > kWordContext ? floor_char_boundary(view, caret - kWordContext) : 0;
  const std::optional<std::string_view> run = word_before(text_before(view, from, caret), extra);
  if (!run) return;
  // A copy, because the replacement further down edits the text that the run points into.
  const std::string prefix(*run);
  // 2. What is looked for.
  bool functions = mode == 0, words = mode == 1;
  if (!explicit_request) {
    // These length limits hold for typing only. An explicit request may have an empty prefix,
    // which lists the functions but no words.
    if (prefix.size() >= kAutomaticPrefixLimit || prefix.size() < settings.completion_min) return;
    // Bit 1 stands for functions and bit 2 for words, so 3 offers both.
    functions = (edit.completion_type & 1) != 0;
    words = (edit.completion_type & 2) != 0;
  }
  const Language& language = find_language(language_context(state), document.language);
  const bool ignore_case = language.api_ignore_case;
  const std::string lower_prefix = lower_case_each(prefix);
  // The set merges a name that is both a function and a word in the text, and keeps the entries in
  // byte order.
  std::set<std::string> found;
  // 3, 4. The language's function names.
  if (functions)
    for (const auto& [name, signatures] : language.api)
      if (ignore_case ? lower_case_each(name).starts_with(lower_prefix) : name.starts_with(prefix)) found.insert(name);
  // 5. The document's words.
  const Position length = get_length(view);
  // An empty prefix would match every word, and a number is left out when the settings ignore
  // numbers.
  if (words && !prefix.empty() && !(edit.ignore_numbers && all_digits(prefix)) &&
      length < (explicit_request ? kExplicitWordsBelow : kAutomaticWordsBelow)) {
    if (length < kAutomaticWordsBelow)
      index_candidates(word_index_for(state, view, document.id, extra), prefix, ignore_case, kCandidateLimit, found);
    else
      scan_candidates(view_text(view), extra, prefix, ignore_case, kCandidateLimit, found);
  }
  // 6.
  if (found.empty()) {
    // With brief set, a list already open is refreshed on each character, so one that no longer
    // matches anything has to be closed here.
    if (!explicit_request && edit.brief && autoc_active(view)) autoc_cancel(view);
    return;
  }
  // 7. A single word asked for is put in at once.
  if (explicit_request && mode == 1 && found.size() == 1 && !get_read_only(view)) {
    const std::string& word = *found.begin();
    // The prefix is replaced and not just extended, because a match that ignores case may spell it
    // differently. With the caret at 20, "hel" becoming "hello" puts the caret at 20 - 3 + 5 = 22.
    replace_range(view, caret - prefix.size(), caret, word);
    const Position end = caret - prefix.size() + word.size();
    set_sel(view, end, end);
    return;
  }
  // 8.
  std::vector<std::string> list(found.begin(), found.end());
  // Scintilla looks entries up in a sorted list, so a list matched without case must be sorted
  // without case too. The stable sort keeps byte order among equal keys: "Foo" stays before "foo".
  if (ignore_case) {
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(list.size());
    for (std::string& entry : list) keyed.emplace_back(lower_case_each(entry), std::move(entry));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) list[i] = std::move(keyed[i].second);
  }
  autoc_set_ignore_case(view, ignore_case);
  // The prefix length tells the editor how many bytes before the caret already belong to the
  // chosen entry.
  autoc_show(view, prefix.size(), join_lines(list));
}

void complete_path_at_caret(AppState& state) {
  if (!active_tab(state)) return;
  const ViewId view = active_view(state);
  const Position caret = get_current_pos(view);
  Position from = position_from_line(view, line_from_position(view, caret));
  // The path is looked for on the caret's line only, and in no more than its last 8192 bytes.
  if (caret > kPathTextBytes) from = std::max(from, floor_char_boundary(view, caret - kPathTextBytes));
  const std::string_view text = text_before(view, from, caret);
  namespace fs = std::filesystem;
  std::string base = fs::path(active_document(state).path).parent_path().string();
  // Relative paths start from the document's folder. A document whose path has no folder falls
  // back to the working directory, read through an error code so that a failure ends the request
  // instead of throwing.
  if (base.empty()) {
    std::error_code error;
    base = fs::current_path(error).string();
    if (error || base.empty()) return;
  }
  const auto completion = complete_path(text, base);
  if (!completion) return;
  // Set on each request, because the view keeps the value the last word or function list gave it.
  autoc_set_ignore_case(view, true);
  autoc_show(view, completion->typed, join_lines(completion->entries));
}

void show_call_tip(AppState& state, int step, bool explicit_request) {
  if (!active_tab(state)) return;
  const ViewId view = active_view(state);
  // 1.
  const bool shown = calltip_active(view);
  // Stepping to another signature makes sense only with a tip on screen; step 0 opens or refreshes
  // one.
  if (step != 0 && !shown) return;
  // 2. The innermost open call in the text before the caret.
  const Position caret = get_current_pos(view);
  const size_t line = line_from_position(view, caret);
  Position from = position_from_line(view, line >= kCallTextLines ? line - kCallTextLines : 0);
  if (caret > kCallTextBytes) from = std::max(from, floor_char_boundary(view, caret - kCallTextBytes));
  std::string text(text_before(view, from, caret));
  std::optional<CallContext> call = find_call_context(text);
  if (!call && explicit_request) {
    // With the caret on a bare name such as "foo", an explicit request adds "(" to the copied text
    // so that the name reads as a call. The document is not changed.
    text.push_back('(');
    call = find_call_context(text);
  }
  // This also closes the tip when a typed ")" ends the outermost call.
  if (!call) {
    calltip_cancel(view);
    return;
  }
  // 3. Its signatures.
  const Document& document = active_document(state);
  const Language& language = find_language(language_context(state), document.language);
  const std::vector<std::string>* signatures = signatures_of(language, call->name);
  if (!signatures || signatures->empty()) {
    calltip_cancel(view);
    return;
  }
  // 4. The signature shown.
  CallTipState& tip = state.typing.call_tip;
  // The position of the call's name serves as its identity: while document and anchor stay the
  // same, the signature chosen earlier is kept as arguments are typed.
  const Position anchor = from + call->name_start;
  const size_t count = signatures->size();
  size_t index = shown && tip.document == document.id && tip.anchor == anchor ? tip.index % count : 0;
  // Steps around in a circle. Adding count - 1 goes back by one without going below zero: with 3
  // signatures at index 0, (0 + 3 + 2) % 3 gives 2, the last.
  index = (index + count + (step > 0 ? 1 : step < 0 ? count - 1 : 0)) % count;
  // 5, 6.
  const CallTipText shown_text = call_tip_text(*signatures, index, call->argument);
  calltip_show(view, anchor, shown_text.text);
  calltip_set_highlight(view, shown_text.highlight.first, shown_text.highlight.second);
  // 7.
  tip = CallTipState{document.id, anchor, index};
}

// Runs the typing aids in a fixed order. Indentation comes first and is not held back by the
// large-document and multiple-selection limits; closing tags and partners change the text next,
// and call tips and completion follow, so that they work on the text as it then stands.
void on_char_added(AppState& state, uint32_t pane, intptr_t character) {
  // 1.
  if (pane != state.active_pane || state.macro.recording || state.macro.playing || !valid_scalar(character) ||
      !active_tab(state))
    return;
  // 2, 3.
  typed_character(state, pane, character);
  const ViewId view = pane_view(pane);
  const EditingPreferences& edit = state.settings.edit;
  const auto c = static_cast<char32_t>(character);
  // 4, 5.
  if (is_large_document(edit, get_length(view)) && !edit.large_completion) return;
  // The aids from here on work at a single caret and may insert text, so several selections or a
  // read-only view end the work.
  if (get_selections(view) > 1 || get_read_only(view)) return;
  const Document& document = active_document(state);
  // 6.
  if (c == '>' && edit.auto_tags && (document.language == "html" || document.language == "xml"))
    insert_closing_tag(view, document.language);
  // 7.
  auto_insert_pair(state.typing.pairs, view, pane, document.id, c, edit);
  // 8.
  if (state.settings.call_tip && (c == '(' || c == ')' || c == ',')) show_call_tip(state, 0, false);
  // 9.
  if (state.settings.completion && is_completion_word_char(c, {}) && (edit.brief || !autoc_active(view)))
    show_completion_list(state, 0, false);
}

// Each selection receives its own copy, so 3 bytes typed at 4 selections need room for 12. A
// read-only view passes without a message, since nothing will be inserted.
bool room_to_type(AppState& state, uint32_t pane, uint64_t bytes) {
  const ViewId view = pane_view(pane);
  // Typed at every selection.
  if (get_read_only(view) || room_to_insert(view, static_cast<size_t>(bytes * std::max<size_t>(get_selections(view), 1))))
    return true;
  show_error_message(no_room_for_change(), state.settings.spanish);
  return false;
}

void install_typing() {
  register_commands([](AppState& state, std::string_view) { show_completion_list(state, 0, true); },
                    {"IDM_EDIT_AUTOCOMPLETE"});
  register_commands([](AppState& state, std::string_view) { show_completion_list(state, 1, true); },
                    {"IDM_EDIT_AUTOCOMPLETE_CURRENTFILE"});
  register_commands([](AppState& state, std::string_view) { complete_path_at_caret(state); },
                    {"IDM_EDIT_AUTOCOMPLETE_PATH"});
  register_commands([](AppState& state, std::string_view) { show_call_tip(state, 0, true); },
                    {"IDM_EDIT_FUNCCALLTIP"});
  // Stepping is not an explicit request: with no tip shown, these two commands do nothing.
  register_commands([](AppState& state, std::string_view) { show_call_tip(state, -1, false); },
                    {"IDM_EDIT_FUNCCALLTIP_PREVIOUS"});
  register_commands([](AppState& state, std::string_view) { show_call_tip(state, 1, false); },
                    {"IDM_EDIT_FUNCCALLTIP_NEXT"});
}

}  // namespace pellucor
