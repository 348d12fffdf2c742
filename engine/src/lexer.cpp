/*
 * Passes lexer names on to the host and writes a view's document id into two properties, which
 * reflect the document attached at the time of the call.
 */
#include "engine/src/lexer.h"

#include "Scintilla.h"
#include "engine/src/messages.h"
#include "host/view_bridge.h"

namespace pellucor {

Status set_lexer_by_name(ViewId view, std::string_view name) {
  // Past this check, c_str() would end the name at the NUL and could select another lexer.
  if (detail::has_nul(name)) return failure_es("Nombre de lexer inválido");
  const std::string copy(name);
  if (!host::set_view_lexer(view.index(), copy.c_str())) return failure_es("Lenguaje no disponible");
  return {};
}

std::string udl_document_id(ViewId view) {
  const auto doc = static_cast<uintptr_t>(send_message(view, SCI_GETDOCPOINTER));
  // Decimal text: 0x180000010 gives "16", as would any pointer differing only in the cleared bits.
  return std::to_string(doc & 0x7FFFFFFF);
}

void set_udl_buffer_properties(ViewId view) {
  const std::string id = udl_document_id(view);
  set_property(view, "userDefine.currentBufferID", id);
  set_property(view, "userDefine.udlName", id);
}

}  // namespace pellucor
