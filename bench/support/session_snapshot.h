// A session-like snapshot for the record benchmarks: 100 documents of
// `doc_size` bytes each, half plain and half full of characters that need
// escapes, and two panes with a tab for each.
#pragma once

#include <string>

#include "src/session_records.h"

namespace pellucor::bench {

inline session::Snapshot session_snapshot(size_t doc_size) {
  session::Snapshot s;
  std::string plain;
  while (plain.size() < doc_size) plain += "The quick brown fox jumps over the lazy dog; \xc3\xa9t\xc3\xa9 \xe2\x82\xac. ";
  std::string escaped;
  while (escaped.size() < doc_size) escaped += "line \"one\"\r\n\ttab\\slash\x01 ";
  for (uint32_t id = 0; id < 100; ++id) {
    session::Saved doc;
    doc.meta.name = "document " + std::to_string(id) + ".txt";
    doc.meta.lang = "normal";
    doc.contents = id % 2 ? escaped : plain;
    doc.bookmarks = {1, 2, 3, id};
    s.documents[id] = std::move(doc);
    session::Tab tab;
    tab.id = id;
    tab.selections = {{id, id + 10}};
    tab.folds = {4, 8, 15, 16, 23, 42};
    s.panes[id % 2].tabs.push_back(tab);
  }
  return s;
}

}  // namespace pellucor::bench
