// The splice of a tab bar's rows, shared by the window and its recording fake.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pellucor::host {

// Removes `removed` rows from `at` on (held to the rows there are) and puts
// `inserted` empty rows in their place.
template <class Row>
void splice_tab_rows(std::vector<Row>& rows, int32_t at, int32_t removed, int32_t inserted) {
  const size_t from = std::min(static_cast<size_t>(std::max(at, 0)), rows.size());
  const size_t gone = std::min(static_cast<size_t>(std::max(removed, 0)), rows.size() - from);
  const auto place = rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(from),
                                rows.begin() + static_cast<std::ptrdiff_t>(from + gone));
  rows.insert(place, static_cast<size_t>(std::max(inserted, 0)), Row{});
}

}  // namespace pellucor::host
