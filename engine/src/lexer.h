// Installing a lexer on a view by its registered name, and the two properties
// that tie a document to the user-defined-language lexer.
#pragma once

#include <string>
#include <string_view>

#include "engine/src/lib.h"

namespace pellucor {

// Errors (Spanish only): "Nombre de lexer inválido" for a name holding a NUL
// byte, "Lenguaje no disponible" when no lexer has exactly that name (the view
// keeps its lexer; callers fall back to "null").
Status set_lexer_by_name(ViewId view, std::string_view name);

// The document id that the user-defined-language lexer keys its state by: the
// view's document reference with the bits above the lowest 31 cleared.
std::string udl_document_id(ViewId view);

// Sets "userDefine.currentBufferID" and "userDefine.udlName" to that id.
void set_udl_buffer_properties(ViewId view);

}  // namespace pellucor
