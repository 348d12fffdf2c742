/*
 * Turns a command name into its message number through a constant table that also serves as the
 * allow list: a name that is not in it gives no number, so the caller has nothing to send. The
 * lookup is a binary search and relies on the table's order, which is checked at compile time.
 * Nothing is built or changed at run time, so no setup call is needed.
 */
#include "src/editor_commands.h"

#include <algorithm>
#include <array>
#include <utility>

namespace pellucor {

namespace {

// The editor commands that menus, shortcuts and macros may run by name, sorted
// by name; each is sent with both parameters 0.
constexpr std::array<std::pair<std::string_view, uint32_t>, 96> allowed{{
    {"SCI_BACKTAB", 2328},
    {"SCI_CANCEL", 2325},
    {"SCI_CHARLEFT", 2304},
    {"SCI_CHARLEFTEXTEND", 2305},
    {"SCI_CHARLEFTRECTEXTEND", 2428},
    {"SCI_CHARRIGHT", 2306},
    {"SCI_CHARRIGHTEXTEND", 2307},
    {"SCI_CHARRIGHTRECTEXTEND", 2429},
    {"SCI_CLEAR", 2180},
    {"SCI_CLEARALL", 2004},
    {"SCI_DELETEBACK", 2326},
    {"SCI_DELETEBACKNOTLINE", 2344},
    {"SCI_DELLINELEFT", 2395},
    {"SCI_DELLINERIGHT", 2396},
    {"SCI_DELWORDLEFT", 2335},
    {"SCI_DELWORDRIGHT", 2336},
    {"SCI_DOCUMENTEND", 2318},
    {"SCI_DOCUMENTENDEXTEND", 2319},
    {"SCI_DOCUMENTSTART", 2316},
    {"SCI_DOCUMENTSTARTEXTEND", 2317},
    {"SCI_EDITTOGGLEOVERTYPE", 2324},
    {"SCI_FORMFEED", 2330},
    {"SCI_HOME", 2312},
    {"SCI_HOMEDISPLAY", 2345},
    {"SCI_HOMEDISPLAYEXTEND", 2346},
    {"SCI_HOMEEXTEND", 2313},
    {"SCI_HOMERECTEXTEND", 2430},
    {"SCI_HOMEWRAP", 2349},
    {"SCI_HOMEWRAPEXTEND", 2450},
    {"SCI_LINECOPY", 2455},
    {"SCI_LINECUT", 2337},
    {"SCI_LINEDELETE", 2338},
    {"SCI_LINEDOWN", 2300},
    {"SCI_LINEDOWNEXTEND", 2301},
    {"SCI_LINEDOWNRECTEXTEND", 2426},
    {"SCI_LINEDUPLICATE", 2404},
    {"SCI_LINEEND", 2314},
    {"SCI_LINEENDDISPLAY", 2347},
    {"SCI_LINEENDDISPLAYEXTEND", 2348},
    {"SCI_LINEENDEXTEND", 2315},
    {"SCI_LINEENDRECTEXTEND", 2432},
    {"SCI_LINEENDWRAP", 2451},
    {"SCI_LINEENDWRAPEXTEND", 2452},
    {"SCI_LINESCROLLDOWN", 2342},
    {"SCI_LINESCROLLUP", 2343},
    {"SCI_LINESJOIN", 2288},
    {"SCI_LINETRANSPOSE", 2339},
    {"SCI_LINEUP", 2302},
    {"SCI_LINEUPEXTEND", 2303},
    {"SCI_LINEUPRECTEXTEND", 2427},
    {"SCI_MOVECARETINSIDEVIEW", 2401},
    {"SCI_NEWLINE", 2329},
    {"SCI_PAGEDOWN", 2322},
    {"SCI_PAGEDOWNEXTEND", 2323},
    {"SCI_PAGEDOWNRECTEXTEND", 2434},
    {"SCI_PAGEUP", 2320},
    {"SCI_PAGEUPEXTEND", 2321},
    {"SCI_PAGEUPRECTEXTEND", 2433},
    {"SCI_PARADOWN", 2413},
    {"SCI_PARADOWNEXTEND", 2414},
    {"SCI_PARAUP", 2415},
    {"SCI_PARAUPEXTEND", 2416},
    {"SCI_REDO", 2011},
    {"SCI_ROTATESELECTION", 2606},
    {"SCI_SCROLLCARET", 2169},
    {"SCI_SELECTALL", 2013},
    {"SCI_SELECTIONDUPLICATE", 2469},
    {"SCI_SETZOOM", 2373},
    {"SCI_STUTTEREDPAGEDOWN", 2437},
    {"SCI_STUTTEREDPAGEDOWNEXTEND", 2438},
    {"SCI_STUTTEREDPAGEUP", 2435},
    {"SCI_STUTTEREDPAGEUPEXTEND", 2436},
    {"SCI_SWAPMAINANCHORCARET", 2607},
    {"SCI_TAB", 2327},
    {"SCI_UNDO", 2176},
    {"SCI_VCHOME", 2331},
    {"SCI_VCHOMEDISPLAY", 2652},
    {"SCI_VCHOMEDISPLAYEXTEND", 2653},
    {"SCI_VCHOMEEXTEND", 2332},
    {"SCI_VCHOMERECTEXTEND", 2431},
    {"SCI_VCHOMEWRAP", 2453},
    {"SCI_VCHOMEWRAPEXTEND", 2454},
    {"SCI_WORDLEFT", 2308},
    {"SCI_WORDLEFTEND", 2439},
    {"SCI_WORDLEFTENDEXTEND", 2440},
    {"SCI_WORDLEFTEXTEND", 2309},
    {"SCI_WORDPARTLEFT", 2390},
    {"SCI_WORDPARTLEFTEXTEND", 2391},
    {"SCI_WORDPARTRIGHT", 2392},
    {"SCI_WORDPARTRIGHTEXTEND", 2393},
    {"SCI_WORDRIGHT", 2310},
    {"SCI_WORDRIGHTEND", 2441},
    {"SCI_WORDRIGHTENDEXTEND", 2442},
    {"SCI_WORDRIGHTEXTEND", 2311},
    {"SCI_ZOOMIN", 2333},
    {"SCI_ZOOMOUT", 2334},
}};

// Pairs compare by name first, in byte order, so a name goes before its longer forms: SCI_HOME,
// then SCI_HOMEDISPLAY. The check also catches an array size larger than the list, because the
// leftover entries would have empty names after the last real one. A new command therefore needs
// both its sorted place and a raised size.
static_assert(std::is_sorted(allowed.begin(), allowed.end()));

}  // namespace

std::optional<uint32_t> sci_command_number(std::string_view name) {
  // The comparison looks at names alone, so the search needs no number to go with the key; 96
  // entries take at most 7 comparisons.
  const auto it = std::lower_bound(allowed.begin(), allowed.end(), name,
                                   [](const auto& entry, std::string_view n) { return entry.first < n; });
  // lower_bound gives the first entry not less than the name, which need not be equal: "SCI_HOMER"
  // lands on SCI_HOMERECTEXTEND and is turned down here. The end test comes first because a name
  // after the whole table, such as "sci_undo" in lower case, has no entry to read.
  if (it == allowed.end() || it->first != name) return std::nullopt;
  return it->second;
}

}  // namespace pellucor
