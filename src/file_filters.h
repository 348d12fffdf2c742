// File-name wildcard filters such as "*.cpp *.h !*.min.js !\build !+\node_modules".
//
// A filter text is split at white space into include patterns, exclude
// patterns ("!") and folder exclusions ("!\" for the folders directly inside
// a searched folder, "!+\" for folders at any depth). Names are matched whole
// and without regard to case; a file is tested by its name alone.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "src/result.h"
#include "src/search_pcre2.h"

namespace pellucor {

// One compiled wildcard.
class NamePattern {
 public:
  NamePattern() = default;
  bool matches(std::string_view name) const;

 private:
  friend Result<NamePattern> wildcard_to_regex(std::string_view wildcard);
  std::shared_ptr<const Pcre2Pattern> pattern_;
  bool every_name_ = false;  // a wildcard of stars alone
};

struct FolderExclusion {
  NamePattern pattern;
  bool recursive = false;  // applies at every depth, not only directly inside a root
};

struct FileFilters {
  std::vector<NamePattern> include;  // empty: every file passes
  std::vector<NamePattern> exclude;
  std::vector<FolderExclusion> exclude_folders;

  // A file name passes when some include pattern (or none exists) and no
  // exclude pattern matches it.
  bool accepts_file(std::string_view name) const;
  // A folder `depth` levels below a searched folder (1: directly inside) is
  // excluded by every exclusion at depth 1 and by the recursive ones deeper.
  bool excludes_folder(std::string_view name, size_t depth) const;
};

Result<FileFilters> parse_file_filters(std::string_view text);
// One wildcard as the only include pattern; no splitting, "!" not special.
Result<FileFilters> compile_file_filter(std::string_view wildcard);
Result<NamePattern> wildcard_to_regex(std::string_view wildcard);

}  // namespace pellucor
