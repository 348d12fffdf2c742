// Indentation of new lines in a view by the stored auto-indent mode (0 off, 1
// by the language's rules, 2 copy the line above) and the document's language.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/src/messages.h"

namespace pellucor {

// One auto-indent step after a new line at the caret: the caret's line (every
// selection's line when there are several) gets its indentation; between "{"
// and "}" of a brace language the "}" first goes down to a line of its own.
// Nothing on the first line or on a read-only document.
void auto_indent_step(ViewId view, uint8_t mode, std::string_view language);

// Enter with auto-indent: breaks the line at every selection and indents the
// new lines, all as one undo step.
void newline_auto_indent_all_selections(ViewId view, uint8_t mode, std::string_view language);

}  // namespace pellucor
