/*
 * Keeps one service table, constructed empty on the first call.
 */
#include "src/desktop/documents_services.h"

namespace pellucor {

DocumentServices& document_services() {
  static DocumentServices services;
  return services;
}

}  // namespace pellucor
