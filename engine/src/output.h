// Views that show text styled by the system itself (the search results, a
// styled copy of a document), and the fold state of views.
#pragma once

#include <string_view>
#include <vector>

#include "engine/src/messages.h"

namespace pellucor {

// Fills the view in one step, read-only: text, one style byte per text byte,
// fold levels per line (low 14 bits), and the header lines to show contracted.
// Styles of another length than the text are an internal fault.
void load_styled_output(ViewId view, std::string_view text, const std::vector<uint8_t>& styles,
                        const std::vector<uint32_t>& fold_levels, const std::vector<size_t>& folded_lines);

// Gives the view a new read-only document with the text and styles; the view
// holds its only reference, so it goes when the view gets another document.
void load_styled_document(ViewId view, std::string_view text, const std::vector<uint8_t>& styles);

// The contracted fold headers, ascending.
std::vector<size_t> collect_folded_lines(ViewId view);
// Contracts again each listed line that is still a fold header.
void apply_folded_lines(ViewId view, const std::vector<size_t>& lines);

}  // namespace pellucor
