/*
 * Turns one embedded text document into the read-only table of commands, menu rows, toolbar rows
 * and key names, and answers look-ups over it. The document is cut into sections, a section into
 * lines, and a line into tab-separated fields, which are checked and copied into owned strings.
 * The parsing functions report bad input through Result, while the shared accessor prints the
 * message and aborts. The look-up maps hold pointers and views into the shared table, so it must
 * not move or change once built.
 */
#include "src/commands.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <unordered_map>
#include <utility>

#include "src/embedded.h"

namespace pellucor {

namespace {

Failure table_error(std::string_view file, std::size_t line, std::string_view what) {
  std::string text = std::string(file) + ", línea " + std::to_string(line) + ": " + std::string(what);
  return failure_es(std::move(text));
}

// Only a row that opens a submenu carries labels: "+" and two labels make three fields. Closing,
// separator and command rows must have exactly one.
Result<std::vector<MenuRow>> parse_menu_rows(std::string_view file, std::string_view text) {
  std::vector<MenuRow> rows;
  for (const TableLine& l : table_lines(text, true)) {
    MenuRow row;
    row.first = std::string(l.fields[0]);
    if (row.opens()) {
      if (l.fields.size() != 3) return table_error(file, l.number, "un submenú necesita dos etiquetas");
      row.en = std::string(l.fields[1]);
      row.es = std::string(l.fields[2]);
    } else if (l.fields.size() != 1) {
      return table_error(file, l.number, "sobran campos");
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

// The fields are views into `text`, so the caller must keep that buffer alive while using them.
// Skipped lines still count, which keeps the numbers in error messages in step with the text.
std::vector<TableLine> table_lines(std::string_view text, bool strip_indent) {
  std::vector<TableLine> out;
  std::size_t number = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (strip_indent) {
      while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    }
    // Indentation is removed before this test, so with strip_indent an indented "#" line is a
    // comment too; without it the same line is data.
    if (line.empty() || line.front() == '#') continue;
    TableLine l;
    l.number = number;
    while (true) {
      std::size_t tab = line.find('\t');
      // A tab at the end of a line yields one more, empty field. A command without a redirect
      // therefore still needs its last tab to reach six fields.
      l.fields.push_back(line.substr(0, tab));
      if (tab == std::string_view::npos) break;
      line.remove_prefix(tab + 1);
    }
    out.push_back(std::move(l));
  }
  return out;
}

namespace {
template <class T>
bool parse_number(std::string_view s, T& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole field must be consumed, so "12a" fails, and from_chars reports a value too large for
  // T, so "70000" fails for 16 bits.
  return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

bool parse_table_number(std::string_view field, std::uint32_t& out) { return parse_number(field, out); }
bool parse_table_number(std::string_view field, std::uint16_t& out) { return parse_number(field, out); }

std::string strip_mnemonics(std::string_view label) {
  std::string out;
  out.reserve(label.size());
  for (std::size_t i = 0; i < label.size(); ++i) {
    // Marks are read in pairs from the left: "&&&x" gives "&x", because the first two make a
    // literal "&" and the third is dropped. A lone "&" at the end is dropped as well.
    if (label[i] == '&') {
      if (i + 1 < label.size() && label[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += label[i];
  }
  return out;
}

Result<Catalogue> parse_catalogue(const CatalogueSources& sources) {
  Catalogue cat;

  // Key names are read first because the shortcuts of the commands below are parsed against them.
  for (const TableLine& l : table_lines(sources.key_names, false)) {
    std::uint16_t code = 0;
    if (l.fields.size() != 2 || !parse_table_number(l.fields[0], code))
      return table_error("key_names", l.number, "se esperaba código y nombre");
    if (!cat.key_names.emplace(code, std::string(l.fields[1])).second)
      return table_error("key_names", l.number, "código repetido");
  }

  for (const TableLine& l : table_lines(sources.commands, false)) {
    if (l.fields.size() != 6) return table_error("commands", l.number, "se esperaban seis campos");
    Command c;
    c.id = std::string(l.fields[0]);
    if (c.id.empty()) return table_error("commands", l.number, "falta el identificador");
    if (!parse_table_number(l.fields[1], c.num)) return table_error("commands", l.number, "número no válido");
    c.en = std::string(l.fields[2]);
    c.es = std::string(l.fields[3]);
    std::string_view keys = l.fields[4];
    while (!keys.empty()) {
      std::size_t space = keys.find(' ');
      std::string_view one = keys.substr(0, space);
      keys = space == std::string_view::npos ? std::string_view() : keys.substr(space + 1);
      if (one.empty()) continue;
      auto code = parse_shortcut_text(one, cat.key_names);
      if (!code) return table_error("commands", l.number, "atajo no válido: " + std::string(one));
      c.keys.push_back(*code);
    }
    c.redirect = std::string(l.fields[5]);
    cat.commands.push_back(std::move(c));
  }

  auto menu = parse_menu_rows("menu", sources.menu);
  if (!menu) return menu.error();
  cat.menu = std::move(*menu);
  auto flat = parse_menu_rows("flat_languages", sources.flat_languages);
  if (!flat) return flat.error();
  cat.flat_languages = std::move(*flat);

  for (const TableLine& l : table_lines(sources.toolbar, false)) {
    if (l.fields.size() != 2) return table_error("toolbar", l.number, "se esperaban dos campos");
    // Rejects a row with just one of its fields filled. A line holding a single tab splits into
    // two empty fields and passes as a separator.
    if (l.fields[0].empty() != l.fields[1].empty())
      return table_error("toolbar", l.number, "un separador deja vacíos los dos campos");
    cat.toolbar.push_back(ToolbarRow{std::string(l.fields[0]), std::string(l.fields[1])});
  }
  return cat;
}

Result<CatalogueSources> catalogue_sections(std::string_view document) {
  CatalogueSources out;
  const std::pair<std::string_view, std::string_view CatalogueSources::*> names[] = {
      {"[commands]", &CatalogueSources::commands},   {"[menu]", &CatalogueSources::menu},
      {"[flat_languages]", &CatalogueSources::flat_languages}, {"[toolbar]", &CatalogueSources::toolbar},
      {"[key_names]", &CatalogueSources::key_names},
  };
  bool seen[std::size(names)] = {};
  std::string_view CatalogueSources::*open = nullptr;
  std::size_t open_start = 0;
  // Ends the section being read, if there is one. Before the first header `open` is null, so the
  // leading text is not stored.
  auto close = [&](std::size_t end) {
    if (open) out.*open = document.substr(open_start, end - open_start);
  };
  for (std::size_t pos = 0, number = 1; pos < document.size(); ++number) {
    std::size_t end = document.find('\n', pos);
    if (end == std::string_view::npos) end = document.size();
    std::string_view line = document.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A line beginning with "[" is taken as a header wherever it stands, so no table row may begin
    // with that character. The whole line has to match a known name.
    if (line.starts_with('[')) {
      std::size_t k = 0;
      while (k < std::size(names) && names[k].first != line) ++k;
      if (k == std::size(names)) return table_error("catalogue", number, "sección desconocida");
      if (seen[k]) return table_error("catalogue", number, "sección repetida");
      seen[k] = true;
      // The previous section must be closed before `open` and `open_start` are replaced. It ends
      // at the header's first byte, and the new one starts after the header's line break, so rows
      // are later numbered from 1 within their own table.
      close(pos);
      open = names[k].second;
      open_start = end < document.size() ? end + 1 : end;
    }
    pos = end < document.size() ? end + 1 : end;
  }
  close(document.size());
  for (std::size_t k = 0; k < std::size(names); ++k)
    if (!seen[k]) return failure_es("catalogue: falta la sección " + std::string(names[k].first));
  return out;
}

namespace {

std::string_view embedded_table(std::string_view name) {
  auto data = embedded_file(name);
  if (!data) {
    std::fprintf(stderr, "internal error: missing embedded table %.*s\n", static_cast<int>(name.size()),
                 name.data());
    std::abort();
  }
  return *data;
}

struct Indexes {
  std::unordered_map<std::string_view, const Command*> by_name;
  std::unordered_map<std::uint32_t, const Command*> by_number;
  std::unordered_map<std::string_view, std::string_view> redirect_source;
};

// The keys and pointers refer to the static catalogue, which is complete before the first entry
// goes in. emplace keeps the first entry for a key, so when several commands redirect to the same
// id, the earliest in the table is its source.
const Indexes& indexes() {
  static const Indexes idx = [] {
    Indexes i;
    for (const Command& c : commands_catalogue().commands) {
      i.by_name.emplace(c.id, &c);
      i.by_number.emplace(c.num, &c);
      if (!c.redirect.empty()) i.redirect_source.emplace(c.redirect, c.id);
    }
    return i;
  }();
  return idx;
}

}  // namespace

// The static initialiser runs once, even when several threads make the first call together. The
// catalogue owns its strings and so does not depend on the embedded buffer.
const Catalogue& commands_catalogue() {
  static const Catalogue cat = [] {
    auto sections = catalogue_sections(embedded_table("commands/catalogue.tsv"));
    if (!sections) {
      std::fprintf(stderr, "internal error: commands table: %s\n", sections.text().es.c_str());
      std::abort();
    }
    auto parsed = parse_catalogue(*sections);
    if (!parsed) {
      std::fprintf(stderr, "internal error: commands table: %s\n", parsed.text().es.c_str());
      std::abort();
    }
    return std::move(*parsed);
  }();
  return cat;
}

const Command* command_entry_by_name(std::string_view id) {
  const auto& idx = indexes().by_name;
  auto it = idx.find(id);
  return it == idx.end() ? nullptr : it->second;
}

const Command* command_entry_by_number(std::uint32_t num) {
  const auto& idx = indexes().by_number;
  auto it = idx.find(num);
  return it == idx.end() ? nullptr : it->second;
}

// The result is either a view into the catalogue or the argument itself, so in the second case it
// lives only as long as the caller's text.
std::string_view redirect_source_of(std::string_view id) {
  const auto& idx = indexes().redirect_source;
  auto it = idx.find(id);
  return it == idx.end() ? id : it->second;
}

}  // namespace pellucor
