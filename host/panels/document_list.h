// The Document List's list view (control 117): it takes the left zone's
// list's place while the Document List is shown (host::show_document_list).
#pragma once

#include <QTreeWidget>

namespace pellucor::host {

// The list view, a child of `parent`, hidden.
QTreeWidget* make_document_list(QWidget* parent);

// The first column takes the width the others leave, at least 32.
void fit_document_list(QTreeWidget* list);

}  // namespace pellucor::host
