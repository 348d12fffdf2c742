// The native commands of the three plug-ins: the conversions of the selection, the ASCII to
// hexadecimal conversion, the styled export, and the Conversion Panel's configuration.
#include "src/desktop/tools/plugins.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/src/editing.h"
#include "src/availability.h"
#include "src/conversions.h"
#include "src/converter.h"
#include "src/desktop/app_state.h"
#include "src/desktop/window/background_work.h"
#include "src/desktop/window/clipboard.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/tools/conversion_panel.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/window/file_dialogs.h"
#include "src/desktop/window/host_calls.h"
#include "src/file_io.h"
#include "src/rich_export.h"

namespace pellucor {
namespace {

constexpr std::string_view kPrefix = "PLUGIN_CMD_";

void show_about(const AppState& state, std::string_view name, std::string_view version) {
  const bool es = state.settings.spanish;
  std::string text = std::string(name) + "   \u00B7   " +
                     (es ? "versión nativa integrada en Pellucor" : "native version built into Pellucor");
  text += std::string("\n") + (es ? "Versión de referencia" : "Reference version") + " " + std::string(version);
  message_box(name, text, {"OK"}, 0);
}

std::string_view line_break_of(ViewId view) {
  switch (get_eol_mode(view)) {
    case 1: return "\r";
    case 2: return "\n";
    default: return "\r\n";
  }
}

// Where a piece of the text that starts at `from` may end: after the last
// line break before `at`, else after the first one from there, else at the
// end. Each piece holds whole lines, so that the window, painting between
// pieces, never lays out a line that is still growing: the editor lays out a
// line whole, and a long line laid out again for every piece costs its
// length each time.
size_t piece_end(std::string_view text, size_t from, size_t at) {
  if (at >= text.size()) return text.size();
  const auto ends_line = [&](size_t i) {
    return text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
  };
  for (size_t i = at; i > from; --i)
    if (ends_line(i - 1)) return i;
  for (size_t i = at; i < text.size(); ++i)
    if (ends_line(i)) return i + 1;
  return text.size();
}

// The redo history that a Cancel of a conversion keeps whatever its size: a
// larger one only when it is no larger than the conversion's input (for
// ASCII to HEX) or result.
constexpr size_t kRedoKept = 1u << 20;

// Puts the blocks of a result, in order, in place of `range` as one undo step
// (with `removed_first`, the range removed in a step of its own inside it), a
// few megabytes at a time under the progress box, so that a large result does
// not hold the window; each block is let go once it is in the document. False
// when the person cancelled (what was put is taken back) or the document has
// no room for the result (told; nothing was put).
bool replace_in_pieces(AppState& state, ViewId view, Range range, std::vector<std::string>& blocks,
                       bool removed_first) {
  constexpr size_t kPiece = 4u << 20;
  size_t total = 0;
  for (const std::string& block : blocks) total += block.size();
  if (!room_to_insert(view, total)) {
    show_error_message(no_room_for_change(), state.settings.spanish);
    return false;
  }
  const auto [start, end] = range;
  size_t block = 0, in_block = 0, put = 0;
  bool removed = false;
  RevocableEdit edit(view, std::max(total, kRedoKept));
  const bool finished = wait_with_progress(
      state, Text{"Escribiendo el resultado\u2026", "Writing the result\u2026"},
      [&] {
        while (block < blocks.size() && in_block >= blocks[block].size()) {
          std::string().swap(blocks[block++]);
          in_block = 0;
        }
        const std::string_view text = block < blocks.size() ? std::string_view(blocks[block]) : std::string_view();
        const size_t next = removed || !removed_first ? piece_end(text, in_block, in_block + kPiece) : 0;
        const std::string_view piece = text.substr(in_block, next - in_block);
        if (removed) {
          replace_range(view, start + put, start + put, piece);
        } else {
          removed = true;
          replace_range(view, start, end, piece);
        }
        in_block = next;
        put += piece.size();
        return put >= total && removed;
      },
      [&] { return static_cast<int32_t>(total == 0 ? 1000 : put * 1000 / total); }, true);
  blocks.clear();
  if (!finished) edit.take_back();
  return finished;
}

// ASCII to HEX of `range` in place, on the window thread a slice at a time
// under the progress box, as one undo step: each slice of about a mebibyte
// of the selection is read where it lies, converted, and put in its own
// place, so that no copy of the selection nor of the whole result is held
// beside the document. The editor's text and styles, then its line index,
// are grown first to their final size, each as a step of its own (growing
// the text writes the whole of its new memory: about a third of a second at
// 100 MiB, the longest the window waits), so that they are not copied again
// and again while they grow. The slices hold whole output lines, so their
// results joined are the conversion of the whole. The size of the result,
// or nothing when the person cancelled (the text and its history are then
// as they were).
std::optional<size_t> hex_in_place(AppState& state, ViewId view, Range range, const ConverterSettings& settings,
                                   std::string_view line_break) {
  constexpr size_t kSlice = 1u << 20;
  constexpr uint32_t kSciAllocate = 2446, kSciAllocateLines = 2089, kSciSetTargetRange = 2686, kSciReplaceTarget = 2194;
  const size_t per_line = settings.nb_char_per_line;
  const size_t slice = per_line == 0 ? kSlice : per_line * std::max<size_t>(1, kSlice / per_line);
  const auto [start, end] = range;
  const size_t total = end - start, result = ascii_to_hex_size(settings, total, line_break.size());
  const size_t lines_added = per_line == 0 ? 0 : total / per_line;
  const size_t final_length = get_length(view) - total + result;
  size_t done = 0, put = 0;
  int grown = 0;
  RevocableEdit edit(view, std::max(total, kRedoKept));
  const bool finished = wait_with_progress(
      state, Text{"Convirtiendo la selección\u2026", "Converting the selection\u2026"},
      [&] {
        if (grown == 0) {
          send_raw_message(view, kSciAllocate, final_length, 0);
          grown = 1;
          return false;
        }
        if (grown == 1) {
          if (lines_added > 0) send_raw_message(view, kSciAllocateLines, get_line_count(view) + lines_added, 0);
          grown = 2;
          return false;
        }
        const size_t length = std::min(slice, total - done);
        const std::string hex = ascii_to_hex(settings, view_text_range(view, start + put, length), line_break);
        // A slice may end inside a character: the bytes are replaced as they are.
        send_raw_message(view, kSciSetTargetRange, start + put, static_cast<intptr_t>(start + put + length));
        send_raw_message(view, kSciReplaceTarget, hex.size(), reinterpret_cast<intptr_t>(hex.data()));
        done += length;
        put += hex.size();
        return done >= total;
      },
      [&] { return static_cast<int32_t>(done * 1000 / total); }, true);
  if (!finished) {
    edit.take_back();
    return std::nullopt;
  }
  return put;
}

// A conversion of the selection of the active pane's view. ASCII to HEX runs
// in place (hex_in_place); the others run on a worker, over a copy of the
// selection, while the progress box keeps every input off the window; the
// result replaces the selection as one undo step, and only if the document
// is still as it was (nothing is changed after a Cancel).
void convert_selection(AppState& state, std::string_view key) {
  if (!active_tab(state)) return;
  const ViewId view = pane_view(state.active_pane);
  const auto [start, end] = get_selection_range(view);
  if (start >= end || get_read_only(view)) return;
  const uint64_t document = active_document_id(state);
  if (key == "hex") {
    const auto size = hex_in_place(state, view, Range{start, end}, state.converter, line_break_of(view));
    if (size) set_sel(view, start, start + *size);
    return;
  }
  const Position length = get_length(view);
  auto selected = std::make_shared<const std::string>(view_text_range(view, start, end - start));
  using Blocks = std::vector<std::string>;
  auto converted = run_with_progress<Result<Blocks>>(
      state, Text{"Convirtiendo la selección\u2026", "Converting the selection\u2026"},
      [key = std::string(key), selected](const WorkerControl&) -> Result<Blocks> {
        auto whole = convert_text(key, *selected);
        if (!whole) return whole.error();
        Blocks one;
        one.push_back(std::move(*whole));
        return one;
      });
  selected.reset();
  if (!converted) return;  // cancelled
  Result<Blocks> outcome = *converted ? std::move(**converted) : Result<Blocks>(converted->error());
  if (!outcome) return show_message(outcome.text().pick(state.settings.spanish));
  if (!active_tab(state) || active_document_id(state) != document || get_length(view) != length ||
      get_selection_range(view) != Range{start, end})
    return;
  size_t result_size = 0;
  for (const std::string& block : *outcome) result_size += block.size();
  if (!replace_in_pieces(state, view, Range{start, end}, *outcome, key == "unhex")) return;
  if (key.starts_with("b64")) set_sel(view, start, start);
  else set_sel(view, start, start + result_size);
}

// The target's path as the file system resolves it (through its folder when
// the file is not there yet), else as chosen.
std::string resolved_target(const std::string& chosen) {
  if (auto canonical = canonical_path(chosen)) return *canonical;
  const std::string folder = folder_of_path(chosen), name = file_name_of_path(chosen);
  if (!folder.empty() && !name.empty())
    if (auto canonical = canonical_path(folder)) return (std::filesystem::path(*canonical) / name).string();
  return chosen;
}

bool open_in_editor(const AppState& state, const std::string& path) {
  const std::filesystem::path target(path);
  for (const auto& [id, document] : state.documents)
    if (!document.path.empty() && std::filesystem::path(document.path) == target) return true;
  return false;
}

// The file to export to, asked before any of the work: none when the person
// gives none, or (with a message) when it is an open document's file.
std::optional<std::string> export_target(AppState& state, std::string_view key) {
  const bool es = state.settings.spanish;
  const Document& document = active_document(state);
  std::string proposed = document.name + "." + std::string(key);
  if (!document.path.empty()) proposed = (std::filesystem::path(folder_of_path(document.path)) / proposed).string();
  auto chosen = ask_open_path(kSaveOneFile, es ? "Exportar" : "Export", proposed, es);
  if (!chosen) return std::nullopt;
  std::string target = resolved_target(*chosen);
  if (open_in_editor(state, target)) {
    show_message("El destino está abierto en el editor.");
    return std::nullopt;
  }
  return target;
}

// Styles start..end of the view as its lexer sees them, a piece at a time
// while the progress box keeps the window alive. False once cancelled.
bool colourise_with_progress(AppState& state, ViewId view, Position end) {
  constexpr Position kPiece = 1u << 20;
  Position done = 0;
  return wait_with_progress(
      state, Text{"Coloreando el documento\u2026", "Colouring the document\u2026"},
      [&] {
        if (done >= end) return true;
        Position next = position_from_line(view, line_from_position(view, std::min(end, done + kPiece)) + 1);
        if (next <= done || next > end) next = end;
        colourise_range(view, done, next);
        done = next;
        return done >= end;
      },
      [&] { return static_cast<int32_t>(end == 0 ? 1000 : done * 1000 / end); }, true);
}

// The styled text written to the target on a worker, made a piece at a time
// as it is written; nothing of it stays after a Cancel or a failure.
Status write_export(const StyledText& styled, const std::array<RunStyle, 256>& looks, bool rtf,
                    const std::string& target, const WorkerControl& control) {
  FileWriteScope writing;
  auto before = hash_file_sha256(target);
  if (!before) return naming_file(target, before.error());
  const ExpectedDisk expected = *before ? ExpectedDisk::matching(**before) : ExpectedDisk::absent();
  const size_t total = styled.text.size();
  Status written = write_file_atomically_from(
      target,
      [&](FileOut& out) -> Status {
        const bool whole = stream_export_document(
            styled.text, styled.styles, [&looks](uint8_t style) { return looks[style]; }, rtf,
            [&](std::string_view piece, size_t done) {
              control.progress->store(total == 0 ? 1000 : std::max<uint64_t>(1, done * 1000 / total));
              return !control.cancelled() && out.append(piece);
            });
        if (out.failed()) return out.failure();
        if (!whole) return failure_es("Exportación cancelada.");
        return {};
      },
      expected);
  if (!written) return naming_file(target, written.error());
  return {};
}

}  // namespace

void export_styled_text(AppState& state, std::string_view key) {
  if (!active_tab(state)) return;
  const bool es = state.settings.spanish;
  const ViewId view = pane_view(state.active_pane);
  const bool to_file = key == "rtf" || key == "html";
  if (!to_file && !key.starts_with("copy_")) return;
  std::optional<std::string> target;
  if (to_file && !(target = export_target(state, key))) return;
  auto [start, end] = get_selection_range(view);
  if (start >= end) {
    start = 0;
    end = get_length(view);
  }
  if (!colourise_with_progress(state, view, end)) return;
  auto styled = get_styled_text(view, start, end);
  if (!styled) return show_message("Selección UTF-8 incompleta.");
  std::array<RunStyle, 256> looks;
  for (size_t style = 0; style < looks.size(); ++style) {
    const StyleAppearance look = style_appearance(view, static_cast<uint8_t>(style));
    looks[style] = RunStyle{look.foreground, look.background, look.flags};
  }
  auto shared = std::make_shared<const StyledText>(std::move(*styled));
  if (!to_file) {
    // The clipboard takes whole texts: they are built on a worker.
    using Documents = std::pair<std::string, std::string>;
    auto built = run_with_progress<Documents>(
        state, Text{"Preparando la copia\u2026", "Preparing the copy\u2026"},
        [shared, looks, key = std::string(key)](const WorkerControl&) {
          const std::vector<StyleRun> runs =
              cut_style_runs(shared->text, shared->styles, [&looks](uint8_t style) { return looks[style]; });
          return Documents{key != "copy_rtf" ? build_export_document(runs, false) : std::string(),
                           key != "copy_html" ? build_export_document(runs, true) : std::string()};
        });
    if (!built) return;  // cancelled
    if (!*built) return show_error_message(built->error(), es);
    if (!copy_rich_text(shared->text, (*built)->first, (*built)->second, false))
      show_message("No se pudo copiar al portapapeles.");
    return;
  }
  auto written = run_with_progress<Status>(
      state, Text{"Exportando\u2026", "Exporting\u2026"},
      [shared, looks, rtf = key == "rtf", path = *target](const WorkerControl& control) {
        return write_export(*shared, looks, rtf, path, control);
      });
  shared.reset();
  if (!written) return;  // cancelled: the worker removes what it began
  const Status status = *written ? Status(**written) : Status(written->error());
  if (!status) show_error_message(status.error(), es);
}

void run_builtin_plugin(AppState& state, std::string_view key) {
  if (key == "rtf" || key == "html" || key == "copy_rtf" || key == "copy_html" || key == "copy_all")
    return export_styled_text(state, key);
  if (key == "mime_about") return show_about(state, "MIME Tools", "3.2.0.0");
  if (key == "converter_about") return show_about(state, "Converter", "4.7.0.0");
  if (key == "converter_panel") return show_conversion_panel(state);
  if (key == "converter_config") return open_converter_config(state);
  convert_selection(state, key);
}

void install_plugin_commands() {
  register_commands(
      [](AppState& state, std::string_view name) {
        const AvailabilityState availability{state.update_state.has_value(), state.no_plugin,
                                             state.settings.disabled_plugins};
        if (!is_plugin_command_available(availability, name)) return;
        run_builtin_plugin(state, lower_ascii(name.substr(kPrefix.size())));
      },
      table_command_names(kPrefix));
  selection_replacer() = [](AppState& state, std::string_view text, bool raw) {
    if (!active_tab(state)) return;
    const ViewId view = pane_view(state.active_pane);
    if (get_read_only(view)) return;
    if (!raw) return replace_sel(view, text);
    replace_selection_bytes(view, "");
    replace_selection_bytes(view, text);
  };
}

}  // namespace pellucor
