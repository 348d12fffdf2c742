// How line ends, invisible formatting characters and control characters are
// drawn in a view: as short texts, boxed or coloured, from the settings.
#pragma once

#include "engine/src/config.h"

namespace pellucor {

// npc: show the invisible characters (no-break and other spaces, joiners,
// direction marks...); controls: show the control characters; npc_hex: their
// code ("U+00A0") instead of an abbreviation; include_controls: the code form,
// identity and colour options reach the control characters too.
void apply_representations(ViewId view, bool npc, bool controls, bool npc_hex, bool include_controls,
                           const ViewLook& look);

}  // namespace pellucor
