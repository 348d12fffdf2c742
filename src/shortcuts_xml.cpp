/*
 * Reads a shortcuts XML document into key overrides, user commands, macros and menu placements.
 * The tree is walked twice: first for the keys of known commands, where a bad key code fails the
 * whole import, then for the macro and user command sections, where an unusable item is skipped or
 * listed as incompatible. Both passes use recognise_stock_entry, so an entry that matches a
 * built-in one gets its key from the first pass and its placement from the second, and is not
 * imported again as the user's own.
 */
#include "src/shortcuts_xml.h"

#include <algorithm>
#include <optional>

#include "src/profile_import.h"
#include "src/shortcuts.h"

namespace pellucor {

namespace {

constexpr uint64_t kU32 = 0xFFFFFFFFu;
constexpr size_t kMaxMacroSteps = 100000;

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
const std::string& attr(const XmlElement& e, std::string_view name) { return xml_attribute(e, name); }

std::string ascii_lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The element's code; none when `Key` is missing, empty or no 8-bit number.
std::optional<ShortcutCode> element_code(const XmlElement& e) {
  if (e.attributes.empty()) return std::nullopt;
  auto key = unsigned_decimal(attr(e, "Key"), 255);
  if (!key) return std::nullopt;
  // Key 0 means no shortcut, so modifiers are ignored. That differs from none, which callers can
  // treat as an error.
  if (*key == 0) return ShortcutCode{0};
  ShortcutCode code = static_cast<ShortcutCode>(*key);
  // Only the exact text "yes" sets a modifier. Key 70 with Ctrl and Shift gives 0x46 + 0x100 +
  // 0x400 = 0x546.
  if (attr(e, "Ctrl") == "yes") code |= kShortcutCtrl;
  if (attr(e, "Alt") == "yes") code |= kShortcutAlt;
  if (attr(e, "Shift") == "yes") code |= kShortcutShift;
  return code;
}

// Maps a module's own command index to a catalogue number. The indexes have gaps but the numbers
// do not: in the first module 6 gives 22006, 7 gives none and 8 gives 22007. The module name is
// compared without regard to ASCII case.
std::optional<uint32_t> plugin_command_number(const XmlElement& e) {
  const std::string module = ascii_lower(attr(e, "moduleName"));
  auto id = unsigned_decimal(attr(e, "internalID"), kU32);
  if (!id) return std::nullopt;
  const uint64_t n = *id;
  if (module == "mimetools.dll") {
    if (n <= 6) return static_cast<uint32_t>(22000 + n);
    if (n == 8 || n == 9) return static_cast<uint32_t>(21999 + n);
    if (n >= 11 && n <= 17) return static_cast<uint32_t>(21998 + n);
    if (n == 19) return 22016;
    if (n == 21) return 22017;
  } else if (module == "zidconverter.dll") {
    if (n <= 1) return static_cast<uint32_t>(22018 + n);
    if (n == 3) return 22020;
    if (n == 5 || n == 6) return static_cast<uint32_t>(22016 + n);
  } else if (module == "zidexport.dll") {
    if (n <= 4) return static_cast<uint32_t>(22023 + n);
  }
  return std::nullopt;
}

const Command* command_by_number_text(std::string_view text) {
  auto n = unsigned_decimal(text, kU32);
  return n ? command_entry_by_number(static_cast<uint32_t>(*n)) : nullptr;
}

// The command an item element of a section stands for, or null.
const Command* item_command(const XmlElement& e) {
  if (e.name == "Shortcut") {
    const Command* c = command_by_number_text(attr(e, "id"));
    // The prefix test keeps a number of another kind of command, such as an SCI_ one, from being
    // rebound through this element.
    return c && (starts_with(c->id, "IDM_") || starts_with(c->id, "IDC_")) ? c : nullptr;
  }
  if (e.name == "PluginCommand") {
    auto n = plugin_command_number(e);
    return n ? command_entry_by_number(*n) : nullptr;
  }
  if (e.name == "ScintKey") {
    const Command* c = command_by_number_text(attr(e, "ScintID"));
    if (!c || !starts_with(c->id, "SCI_")) return nullptr;
    const uint64_t menu = unsigned_decimal(attr(e, "menuCmdID"), kU32).value_or(0);
    const Command* target = c->redirect.empty() ? nullptr : command_entry_by_name(c->redirect);
    // The element counts only if its menu number agrees with the command's redirect: the redirect
    // target's number, or 0 when there is none. A missing attribute reads as 0.
    return menu == (target ? target->num : 0) ? c : nullptr;
  }
  // Only stock entries have a command here; the user's own macros and commands carry their key
  // with them in read_items.
  if (e.name == "Command" || e.name == "Macro") return recognise_stock_entry(e);
  return nullptr;
}

struct Section {
  std::string_view name, item;
};
// Pairs each section with the one item element that counts in it; other elements there are passed
// over.
constexpr Section kKeySections[] = {{"InternalCommands", "Shortcut"},
                                    {"Macros", "Macro"},
                                    {"UserDefinedCommands", "Command"},
                                    {"PluginCommands", "PluginCommand"},
                                    {"ScintillaKeys", "ScintKey"}};

// ---- macros -----------------------------------------------------------------

// Converts the actions of a macro; none when any of them does not convert.
std::optional<std::vector<Step>> convert_actions(const XmlElement& macro) {
  std::vector<Step> steps;
  // Holds the search being assembled. Message 1700 starts it, later type 3 actions fill it and
  // 1701 turns it into one step.
  std::optional<Plan> open;
  for (const XmlElement& action : macro.children) {
    // The limit counts converted steps, not actions, so the several actions of one search use up a
    // single place.
    if (action.name != "Action" || action.attributes.empty() || steps.size() >= kMaxMacroSteps) return std::nullopt;
    const std::string& type = attr(action, "type");
    if (type.size() != 1) return std::nullopt;
    auto message = unsigned_decimal(attr(action, "message"), kU32);
    auto lparam = unsigned_decimal(attr(action, "lParam"), kU32);
    const std::string& text = attr(action, "sParam");
    if (type == "3") {
      if (!message) return std::nullopt;
      if (*message == 1700) {
        // A fresh plan drops whatever an earlier, unfinished search had set.
        open = Plan{};
        continue;
      }
      if (!open) return std::nullopt;
      Plan& plan = *open;
      switch (*message) {
        case 1601:
          plan.find = text;
          break;
        case 1602:
          plan.replacement = text;
          break;
        case 1625:
          // The range test must precede the cast, so that only the values 0 to 2 reach the enum.
          if (!lparam || *lparam > 2) return std::nullopt;
          plan.options.mode = static_cast<SearchMode>(*lparam);
          break;
        case 1702: {
          const uint64_t f = lparam.value_or(0);
          plan.options.whole = f & 1;
          plan.options.match_case = f & 2;
          plan.options.dot_all = f & (1u << 10);
          plan.wrap = f & (1u << 8);
          // This bit is inverted: set means forward. The value 768 (256 + 512) gives wrap on and
          // back off, while a missing lParam reads as 0 and searches backwards.
          plan.back = !(f & (1u << 9));
          plan.selection = f & (1u << 7);
          plan.bookmark = f & (1u << 4);
          plan.purge = f & 4;
          break;
        }
        case 1701: {
          if (!lparam) return std::nullopt;
          switch (*lparam) {
            case 1: plan.action = kFindActionNext; break;
            // Sets the direction explicitly, overriding what an earlier 1702 action stored; the
            // plain case 1 keeps it.
            case 1721: plan.action = kFindActionNext; plan.back = true; break;
            case 1723: plan.action = kFindActionNext; plan.back = false; break;
            case 1608: plan.action = kFindActionReplace; break;
            case 1609: plan.action = kFindActionReplaceAll; break;
            case 1615: plan.action = kFindActionMarkAll; break;
            case 1633: plan.action = kFindActionClearMarks; break;
            default: return std::nullopt;
          }
          Step step = Step::find(std::move(plan));
          // Moving out of the plan leaves the optional engaged, so it must be reset. Otherwise the
          // next ordinary action, or the end of the macro, would be refused as an unfinished
          // search.
          open.reset();
          if (!is_step_allowed(step)) return std::nullopt;
          steps.push_back(std::move(step));
          break;
        }
        default:
          return std::nullopt;
      }
      continue;
    }
    std::optional<Step> step;
    if (type == "0") {
      if (!message) return std::nullopt;
      // These three numbers are translated to the menu commands before the general lookup, which
      // accepts only SCI_ commands.
      if (*message == 2177) step = Step::command("IDM_EDIT_CUT");
      else if (*message == 2178) step = Step::command("IDM_EDIT_COPY");
      else if (*message == 2179) step = Step::command("IDM_EDIT_PASTE");
      else if (const Command* c = command_entry_by_number(static_cast<uint32_t>(*message)); c && starts_with(c->id, "SCI_"))
        step = Step::command(c->id);
    } else if (type == "1") {
      if (message && (*message == 2001 || *message == 2170)) step = Step::typed(text);
    } else if (type == "2") {
      if (const Command* c = command_by_number_text(attr(action, "wParam"))) step = Step::command(c->id);
    }
    // One action that cannot be converted, or one in the middle of a search, rejects the whole
    // macro, so a macro is never imported with steps left out.
    if (!step || open || !is_step_allowed(*step)) return std::nullopt;
    append_macro_step(steps, std::move(*step));
  }
  if (open || steps.empty()) return std::nullopt;
  return steps;
}

void read_items(const XmlElement& section, ShortcutsImport& out) {
  uint64_t order = 0;
  for (const XmlElement& item : section.children) {
    // Counts skipped children too, so positions follow the file: a first and a third child that
    // are kept get 0 and 2.
    const uint64_t position = order++;
    if (item.name != "Command" && item.name != "Macro") continue;
    if ((section.name == "Macros") != (item.name == "Macro")) continue;
    std::string folder = attr(item, "FolderName");
    // A bad folder name only costs the item its folder, whereas a bad item name drops the item.
    if (has_control_character(folder)) folder.clear();
    const std::string name(trim_unicode_space(attr(item, "name")));
    if (name.empty() || has_control_character(name)) continue;
    // An unreadable key leaves a user's item without a shortcut instead of failing the import.
    const ShortcutCode code = element_code(item).value_or(0);
    const MenuPlacement placement{folder, position};
    const Command* stock = recognise_stock_entry(item);
    if (item.name == "Command") {
      const std::string line(trim_unicode_space(item.text));
      if (line.empty()) continue;
      if (stock) {
        // Only the placement is stored, since the first pass has already dealt with the key.
        out.builtin_placements[stock->id] = placement;
      } else {
        out.commands.push_back(UserCommand{placement, name, code, line});
      }
      continue;
    }
    if (stock) {
      out.builtin_placements[stock->id] = placement;
      continue;
    }
    if (auto steps = convert_actions(item)) {
      out.macros.push_back(SavedMacro{placement, name, code, std::move(*steps)});
    } else {
      out.incompatible.push_back(name);
    }
  }
}

}  // namespace

// Name and content must both match, so an entry the user edited counts as their own. The macro
// needs exactly its two actions in this order.
const Command* recognise_stock_entry(const XmlElement& e) {
  const std::string& name = attr(e, "name");
  if (e.name == "Command") {
    const std::string_view line = trim_unicode_space(e.text);
    if (name == "Open selected file path in new instance" &&
        line == "$(ZID_FULL_FILE_PATH) $(CURRENT_WORD) -nosession -multiInst")
      return command_entry_by_name("RUN_SELECTED");
    if (name == "Wikipedia Search" && line == std::string(kWikiSearch) + "$(CURRENT_WORD)")
      return command_entry_by_name("RUN_WIKI");
    if (name == "Get PHP help" && line == std::string(kPhpSearch) + "$(CURRENT_WORD)")
      return command_entry_by_name("RUN_PHP");
    return nullptr;
  }
  if (e.name == "Macro" && name == "Trim Trailing Space and Save" && e.children.size() == 2) {
    const XmlElement &first = e.children[0], &second = e.children[1];
    if (attr(first, "type") == "2" && attr(second, "type") == "2" && attr(first, "wParam") == "42024" &&
        attr(second, "wParam") == "41006")
      return command_entry_by_name("MACRO_TRIM_SAVE");
  }
  return nullptr;
}

Result<std::map<std::string, std::vector<ShortcutCode>>> read_key_overrides(const XmlElement& root) {
  std::map<std::string, std::vector<ShortcutCode>> result;
  for (const XmlElement& section : root.children) {
    const Section* kind = nullptr;
    for (const Section& s : kKeySections)
      if (section.name == s.name) kind = &s;
    if (!kind) continue;
    for (const XmlElement& item : section.children) {
      if (item.name != kind->item) continue;
      const Command* command = item_command(item);
      // Skipped before the key is read, so a bad code on an unknown item does no harm.
      if (!command) continue;
      std::vector<ShortcutCode> codes;
      auto own = element_code(item);
      if (!own) return failure_es("Código de tecla inválido.");
      if (*own) codes.push_back(*own);
      if (item.name == "ScintKey")
        for (const XmlElement& next : item.children) {
          if (next.name != "NextKey") continue;
          auto code = element_code(next);
          if (!code) return failure_es("Código de tecla inválido.");
          if (*code) codes.push_back(*code);
        }
      const auto nth = unsigned_decimal(attr(item, "nth"), kU32);
      // Only nth="1" means the second key; a missing, unreadable or other value means the first.
      const size_t slot = nth && *nth == 1 ? 1 : 0;
      const std::vector<ShortcutCode>& defaults = command->keys;
      std::vector<ShortcutCode> list;
      if (defaults.size() >= 2) {
        auto held = result.find(command->id);
        // Continues from what an earlier element of the same command left. With defaults {A, B},
        // nth 1 with X gives {A, X}, and a later element for the first key with Y gives {Y, X}.
        list = held != result.end() ? held->second : defaults;
        if (list.size() <= slot) list.resize(slot + 1, 0);
        // Removing a key stores 0 in its slot, which keeps the other key in its place.
        list[slot] = codes.empty() ? 0 : codes.front();
      } else {
        if (slot == 1) continue;
        // With fewer than two defaults the element replaces the whole list; an empty list means
        // that the default key was removed.
        list = std::move(codes);
      }
      if (list == defaults) {
        // The map holds only differences from the defaults, so going back to them also removes an
        // override set by an earlier element.
        result.erase(command->id);
      } else {
        result[command->id] = std::move(list);
      }
    }
  }
  return result;
}

Result<ShortcutsImport> parse_shortcuts_xml(std::string_view text) {
  auto root = parse_xml_document(text);
  if (!root) return root.error();
  if (root->name != "ZavuzevPlus")
    return failure_es("Falta el elemento ZavuzevPlus.");
  ShortcutsImport out;
  auto overrides = read_key_overrides(*root);
  if (!overrides) return overrides.error();
  out.key_overrides = std::move(*overrides);
  for (const XmlElement& section : root->children)
    if (section.name == "Macros" || section.name == "UserDefinedCommands") read_items(section, out);
  return out;
}

}  // namespace pellucor
