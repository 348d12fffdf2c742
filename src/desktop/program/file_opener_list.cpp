// The registration of every opener of a kind of file that is not a document,
// each made by the module that shows that kind; the table calls it on its first use.
#include "src/desktop/documents/file_openers.h"

#include "src/desktop/panels/folder_workspace_panel.h"
#include "src/desktop/panels/project_panels.h"

namespace pellucor {

void register_core_file_openers() {
  // Workspace files, in a project panel.
  register_workspace_file_opener();
  // Folders, in the Folder as Workspace panel.
  register_folder_opener();
}

}  // namespace pellucor
