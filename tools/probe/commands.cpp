// Probe subcommands of the commands table, shortcut codes, command
// availability and the shortcut mapper model.
#include <charconv>
#include <cstdio>
#include <iostream>

#include "src/availability.h"
#include "src/commands.h"
#include "src/mapper.h"
#include "src/shortcuts.h"
#include "tools/probe/probe.h"

namespace {

using namespace pellucor;

// Reads a whole string as decimal or 0x hex: "31" and "0x1F" both give 31. A partial match such as
// "12a" returns false but has already put 12 in out, so use out after a true result.
bool parse_number(const std::string& s, std::uint32_t& out) {
  int base = 10;
  std::string_view v = s;
  // from_chars does not accept a 0x prefix itself, so it is cut off here. A bare "0x" is too short
  // for this branch and fails below, because decimal reading stops at the x.
  if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
    base = 16;
    v.remove_prefix(2);
  }
  if (v.empty()) return false;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out, base);
  // from_chars reports no error when it stops early, so the end pointer must be compared too. A
  // value above 32 bits fails through ec.
  return ec == std::errc() && p == v.data() + v.size();
}

std::string keys_text(const std::vector<ShortcutCode>& keys) {
  std::string out;
  for (ShortcutCode k : keys) out += (out.empty() ? "" : ", ") + format_shortcut(k);
  return out;
}

std::string hex(unsigned v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", v);
  return buf;
}

// The submenu labels that lead to a command's menu item, outermost first.
std::string menu_path(std::string_view id) {
  // The menu is a flat list of rows in which some open a submenu and some close it. The stack
  // holds the labels of the submenus open at the current row, so each closing row needs an earlier
  // opening one.
  std::vector<std::string> stack;
  for (const MenuRow& r : commands_catalogue().menu) {
    if (r.opens()) stack.push_back(strip_mnemonics(r.en));
    else if (r.closes()) stack.pop_back();
    else if (r.first == id) {
      // The first row with this id wins. An item outside all submenus gives an empty text, the
      // same as an id with no menu row.
      std::string out;
      for (const auto& s : stack) out += (out.empty() ? "" : " > ") + s;
      return out;
    }
  }
  return {};
}

// Names are case-sensitive: "Classic" and "1" match, "classic" does not. On false, out keeps its
// old value.
bool parse_profile(const std::string& s, Profile& out) {
  if (s == "Windows" || s == "0") out = Profile::Windows;
  else if (s == "Classic" || s == "1") out = Profile::Classic;
  else if (s == "Command" || s == "2") out = Profile::Command;
  else return false;
  return true;
}

}  // namespace

PELLUCOR_PROBE(command, "command <id|number>: a command of the commands table (labels, keys, redirect, menu, availability)") {
  if (args.size() != 1) {
    std::cerr << "usage: pellucor-probe command <id|number>\n";
    return 2;
  }
  std::uint32_t num = 0;
  // An argument that parses as a number is looked up by number alone: "0x10" asks for command 16
  // and is never tried as a name.
  const Command* c = parse_number(args[0], num) ? command_entry_by_number(num) : command_entry_by_name(args[0]);
  if (!c) {
    std::cerr << "pellucor-probe: no command " << args[0] << "\n";
    return 1;
  }
  // The same starting state as the available subcommand without options, so the two answers agree
  // for one id.
  AvailabilityState state;
  state.update_configuration = true;
  std::cout << "id: " << c->id << "\n"
            << "num: " << c->num << "\n"
            << "en: " << c->en << "\n"
            << "es: " << c->es << "\n"
            << "keys: " << keys_text(c->keys) << "\n"
            << "redirect: " << c->redirect << "\n"
            << "shortcuts from: " << redirect_source_of(c->id) << "\n"
            << "menu: " << menu_path(c->id) << "\n"
            << "available: " << (is_command_available(state, c->id) ? "yes" : "no") << "\n";
  return 0;
}

PELLUCOR_PROBE(shortcut, "shortcut <text|code> [profile]: a shortcut code, its text and its bound form (Windows, Classic, Command)") {
  if (args.empty() || args.size() > 2) {
    std::cerr << "usage: pellucor-probe shortcut <text|code> [Windows|Classic|Command]\n";
    return 2;
  }
  std::uint32_t number = 0;
  ShortcutCode code = 0;
  // Numbers are tried before shortcut text, so a lone "5" means code 5 and not a key named 5.
  if (parse_number(args[0], number)) {
    // Checked before the narrowing cast: 65535 passes, while 65536 is refused instead of being cut
    // to another code.
    if (number > 0xFFFF) {
      std::cerr << "pellucor-probe: a shortcut code has 16 bits\n";
      return 1;
    }
    code = static_cast<ShortcutCode>(number);
  } else {
    auto parsed = parse_shortcut_text(args[0]);
    if (!parsed) {
      std::cerr << "pellucor-probe: " << parsed.text().es << "\n";
      return 1;
    }
    code = *parsed;
  }
  std::cout << "code: " << code << " (" << hex(code) << ")\n"
            << "text: " << format_shortcut(code) << "\n"
            << "menu: " << shortcut_menu_texts({code}, 1).front() << "\n";
  // With a profile named, one bound form is printed, otherwise one for each of the three. An
  // unknown profile ends with 2 after the code lines above are already out.
  if (args.size() == 2) {
    Profile p{};
    if (!parse_profile(args[1], p)) {
      std::cerr << "pellucor-probe: unknown profile " << args[1] << "\n";
      return 2;
    }
    ShortcutCode e = effective_shortcut_code(p, code);
    std::cout << "bound: " << format_shortcut(e) << " (" << hex(e) << ")\n";
  } else {
    for (auto [name, p] : {std::pair{"Windows", Profile::Windows}, std::pair{"Classic", Profile::Classic},
                           std::pair{"Command", Profile::Command}}) {
      ShortcutCode e = effective_shortcut_code(p, code);
      std::cout << "bound " << name << ": " << format_shortcut(e) << " (" << hex(e) << ")\n";
    }
  }
  // Compares with the code as entered, not with its bound form, and lists each command that has it
  // among its table keys.
  for (const Command& c : commands_catalogue().commands)
    for (ShortcutCode k : c.keys)
      if (k == code) std::cout << "default of: " << c.id << "\n";
  return 0;
}

PELLUCOR_PROBE(available, "available <name> [-noPlugin] [-noUpdate]: whether a command name is implemented in a run") {
  if (args.empty()) {
    std::cerr << "usage: pellucor-probe available <name> [-noPlugin] [-noUpdate]\n";
    return 2;
  }
  AvailabilityState state;
  // On unless -noUpdate turns it off in the loop below.
  state.update_configuration = true;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "-noPlugin") state.plugins_off_for_run = true;
    else if (args[i] == "-noUpdate") state.update_configuration = false;
    else {
      std::cerr << "pellucor-probe: unknown option " << args[i] << "\n";
      return 2;
    }
  }
  // The name goes straight to the availability check without a lookup in the table, so an unknown
  // name gets a yes or no and not an error.
  std::cout << (is_command_available(state, args[0]) ? "yes" : "no") << "\n";
  return 0;
}

PELLUCOR_PROBE(mapper, "mapper [page 0-4] [filter...]: rows of a shortcut mapper tab with default settings, '!' marking clashes") {
  std::uint32_t page = 0;
  // The limit keeps the tabs index below in range. Without arguments the page stays 0; a filter
  // needs the page in front of it.
  if (!args.empty() && (!parse_number(args[0], page) || page > 4)) {
    std::cerr << "pellucor-probe: the page is 0 to 4\n";
    return 2;
  }
  std::string filter;
  // Joins the remaining words with single spaces, so the shell arguments 1 save all filter page 1
  // by "save all".
  for (std::size_t i = 1; i < args.size(); ++i) filter += (i > 1 ? " " : "") + args[i];
  ShortcutStore store;
  store.spanish = false;
  MapperRows rows = build_mapper_rows(store.settings(), false, KeyChoices{});
  const auto& tab = rows.tabs[page];
  for (std::size_t i = 0; i < tab.size(); ++i) {
    const MapperRow& r = tab[i];
    if (!row_matches_filter(r, filter)) continue;
    bool clash = !conflict_text(rows, r, r.codes, false).empty();
    // The number is the row's place in the whole tab, so filtering leaves gaps rather than
    // renumbering.
    std::cout << (clash ? "!" : "") << (i + 1) << "\t" << r.label << "\t" << r.text << "\t" << r.category << "\n";
  }
  return 0;
}
