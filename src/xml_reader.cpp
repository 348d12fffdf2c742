// The restricted XML reader on top of expat.
//
// expat tokenizes and checks well-formedness; the handlers below build the
// tree and refuse what the reader does not accept. Declarations of a document
// type are refused at their first token, so no entity is ever declared, let
// alone expanded or fetched. Attribute values are taken from the raw start tag
// (expat would fold their line ends and white space into blanks), which the
// whole input in memory makes cheap.
#include "src/xml_reader.h"
#include "src/utf8.h"

#include "src/encodings.h"

#include <expat.h>

#include <charconv>
#include <cstring>

namespace pellucor {
namespace {

Failure xml_failure(const Text& text) { return failure(text); }

// The reader's own texts have one wording, whatever the language setting.
const Text kTooLarge = spanish_only("Se requiere XML UTF-8 de hasta 8 MiB.");
const Text kTooComplex = spanish_only("XML demasiado complejo.");
const Text kTooManyAttributes = spanish_only("Demasiados atributos XML.");
const Text kUnexpectedClose = spanish_only("Cierre XML inesperado.");
const Text kNullReference = spanish_only("Referencia XML nula.");
const Text kEntity = spanish_only("Entidad XML no permitida.");
const Text kDeclaration = spanish_only("El archivo contiene una instrucción XML o DTD.");
const Text kIncomplete = spanish_only("Se requiere un documento XML completo.");

// What is wrong with the markup, in our words, by expat's error code.
Text malformed_reason(XML_Error code) {
  switch (code) {
    case XML_ERROR_NO_MEMORY: return {"no hay memoria suficiente", "not enough memory"};
    case XML_ERROR_SYNTAX: return {"error de sintaxis", "syntax error"};
    case XML_ERROR_NO_ELEMENTS: return {"no hay ningún elemento", "no element found"};
    case XML_ERROR_INVALID_TOKEN: return {"carácter o marca no válidos", "invalid character or markup"};
    case XML_ERROR_UNCLOSED_TOKEN: return {"marca sin terminar", "unfinished markup"};
    case XML_ERROR_PARTIAL_CHAR: return {"carácter incompleto", "incomplete character"};
    case XML_ERROR_TAG_MISMATCH: return {"la etiqueta de cierre no corresponde a la abierta", "the closing tag does not match the open one"};
    case XML_ERROR_DUPLICATE_ATTRIBUTE: return {"atributo repetido", "repeated attribute"};
    case XML_ERROR_JUNK_AFTER_DOC_ELEMENT: return {"hay contenido tras el elemento raíz", "content after the root element"};
    case XML_ERROR_UNDEFINED_ENTITY: return {"entidad no definida", "undefined entity"};
    case XML_ERROR_RECURSIVE_ENTITY_REF: return {"referencia de entidad recursiva", "recursive entity reference"};
    case XML_ERROR_UNCLOSED_CDATA_SECTION: return {"sección CDATA sin cerrar", "unclosed CDATA section"};
    case XML_ERROR_BAD_CHAR_REF: return {"referencia a un carácter no válido", "reference to an invalid character"};
    case XML_ERROR_MISPLACED_XML_PI: return {"declaración XML fuera de su lugar", "XML declaration out of place"};
    case XML_ERROR_UNBOUND_PREFIX: return {"prefijo de espacio de nombres no declarado", "undeclared namespace prefix"};
    case XML_ERROR_INCORRECT_ENCODING: return {"la codificación declarada no es la del texto", "the declared encoding is not the text's"};
    case XML_ERROR_XML_DECL: return {"declaración XML mal formada", "malformed XML declaration"};
    default: return {"marcado no válido", "invalid markup"};
  }
}

// Unescapes an attribute value that expat has already accepted: only the
// predefined entities and valid character references can occur in it.
std::string unescape(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size();) {
    if (raw[i] != '&') {
      out.push_back(raw[i++]);
      continue;
    }
    std::size_t end = raw.find(';', i);
    if (end == std::string_view::npos) {  // cannot happen after expat; keep as written
      out.append(raw.substr(i));
      break;
    }
    std::string_view ref = raw.substr(i + 1, end - i - 1);
    if (!ref.empty() && ref[0] == '#') {
      std::uint32_t c = 0;
      bool hex = ref.size() > 1 && ref[1] == 'x';
      std::string_view digits = ref.substr(hex ? 2 : 1);
      std::from_chars(digits.data(), digits.data() + digits.size(), c, hex ? 16 : 10);
      append_utf8(out, c);
    } else if (ref == "amp") {
      out.push_back('&');
    } else if (ref == "lt") {
      out.push_back('<');
    } else if (ref == "gt") {
      out.push_back('>');
    } else if (ref == "quot") {
      out.push_back('"');
    } else if (ref == "apos") {
      out.push_back('\'');
    }
    i = end + 1;
  }
  return out;
}

std::string fold_line_ends(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r') {
      out.push_back('\n');
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
    } else {
      out.push_back(raw[i]);
    }
  }
  return out;
}

bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Splits a well-formed start tag ("<name a='1' b="2">" or "<name/>") into its
// raw attribute names and values, in document order.
std::vector<std::pair<std::string_view, std::string_view>> raw_attributes(std::string_view tag) {
  std::vector<std::pair<std::string_view, std::string_view>> out;
  std::size_t i = 1;
  while (i < tag.size() && !is_xml_space(tag[i]) && tag[i] != '>' && tag[i] != '/') ++i;
  for (;;) {
    while (i < tag.size() && is_xml_space(tag[i])) ++i;
    if (i >= tag.size() || tag[i] == '>' || tag[i] == '/') break;
    std::size_t name_start = i;
    while (i < tag.size() && !is_xml_space(tag[i]) && tag[i] != '=') ++i;
    std::string_view name = tag.substr(name_start, i - name_start);
    while (i < tag.size() && (is_xml_space(tag[i]) || tag[i] == '=')) ++i;
    if (i >= tag.size()) break;
    char quote = tag[i++];
    std::size_t value_start = i;
    while (i < tag.size() && tag[i] != quote) ++i;
    out.emplace_back(name, tag.substr(value_start, i - value_start));
    ++i;
  }
  return out;
}

struct Reader {
  std::string_view input;
  bool attribute_line_ends = false;
  XML_Parser parser = nullptr;
  std::vector<XmlElement> stack;  // stack[0] is the nameless document container
  std::size_t elements = 0;
  bool in_cdata = false;
  std::optional<Failure> failure;

  void fail(const Text& text) {
    if (!failure) failure = xml_failure(text);
    XML_StopParser(parser, XML_FALSE);
  }

  std::string_view current_markup() const {
    auto index = XML_GetCurrentByteIndex(parser);
    int count = XML_GetCurrentByteCount(parser);
    if (index < 0 || count <= 0 || static_cast<std::size_t>(index) + count > input.size()) return {};
    return input.substr(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
  }

  void start(const XML_Char* name, const XML_Char** atts) {
    if (failure) return;
    if (stack.size() >= kXmlMaxDepth + 1 || elements >= kXmlMaxElements) return fail(kTooComplex);
    ++elements;
    XmlElement element;
    element.name = name;
    std::string_view tag = current_markup();
    auto raw = raw_attributes(tag);
    std::size_t count = 0;
    for (const XML_Char** a = atts; *a; a += 2) ++count;
    if (count > kXmlMaxAttributes) return fail(kTooManyAttributes);
    if (raw.size() == count) {
      for (auto& [raw_name, raw_value] : raw) {
        element.attributes.emplace(std::string(raw_name),
                                   attribute_line_ends ? unescape(fold_line_ends(raw_value)) : unescape(raw_value));
      }
    } else {
      // The markup is not at hand (never expected with the whole input in
      // memory): fall back to expat's normalized values.
      for (const XML_Char** a = atts; *a; a += 2) element.attributes.emplace(a[0], a[1]);
    }
    stack.push_back(std::move(element));
  }

  void end() {
    if (failure) return;
    if (stack.size() < 2) return fail(kUnexpectedClose);
    XmlElement done = std::move(stack.back());
    stack.pop_back();
    stack.back().children.push_back(std::move(done));
  }

  void characters(const XML_Char* s, int len) {
    if (failure) return;
    if (in_cdata) {
      // CDATA content is kept exactly as written, line ends included.
      std::string_view raw = current_markup();
      if (!raw.empty()) {
        stack.back().text.append(raw);
        return;
      }
    }
    stack.back().text.append(s, static_cast<std::size_t>(len));
  }
};

// expat hands attribute values with their references already resolved, so
// a reference to character 0 is only visible in the raw input at the error.
bool is_null_reference(std::string_view at) {
  if (at.substr(0, 2) != "&#") return false;
  std::size_t i = 2;
  bool hex = i < at.size() && at[i] == 'x';
  if (hex) ++i;
  std::size_t digits = 0;
  while (i < at.size() && at[i] == '0') ++i, ++digits;
  return digits > 0 && i < at.size() && at[i] == ';';
}

// Whether a prolog holds character data between its markup ("<...>").
bool has_text_outside_markup(std::string_view prolog) {
  if (prolog.substr(0, 3) == "\xEF\xBB\xBF") prolog.remove_prefix(3);
  for (std::size_t i = 0; i < prolog.size(); ++i) {
    if (prolog[i] == '<') {
      std::size_t close = prolog.find('>', i);
      if (close == std::string_view::npos) return false;
      i = close;
    } else if (!is_xml_space(prolog[i])) {
      return true;
    }
  }
  return false;
}

Failure tokenizer_failure(const Reader& r, XML_Error code) {
  auto index = XML_GetCurrentByteIndex(r.parser);
  std::string_view at = index >= 0 && static_cast<std::size_t>(index) <= r.input.size()
                            ? r.input.substr(static_cast<std::size_t>(index))
                            : std::string_view{};
  switch (code) {
    case XML_ERROR_UNDEFINED_ENTITY:
    case XML_ERROR_ENTITY_DECLARED_IN_PE:
    case XML_ERROR_RECURSIVE_ENTITY_REF:
    case XML_ERROR_BINARY_ENTITY_REF:
    case XML_ERROR_ATTRIBUTE_EXTERNAL_ENTITY_REF:
    case XML_ERROR_EXTERNAL_ENTITY_HANDLING:
      return xml_failure(kEntity);
    case XML_ERROR_NO_ELEMENTS:
    case XML_ERROR_JUNK_AFTER_DOC_ELEMENT:
      return xml_failure(kIncomplete);
    case XML_ERROR_MISPLACED_XML_PI:
      return xml_failure(kDeclaration);
    default:
      break;
  }
  if (code == XML_ERROR_BAD_CHAR_REF || code == XML_ERROR_INVALID_TOKEN) {
    // The error may point at the reference itself or at the token holding it.
    std::size_t amp = at.find("&#");
    std::size_t limit = at.find_first_of("<>");
    if (amp != std::string_view::npos && (limit == std::string_view::npos || amp < limit || code == XML_ERROR_BAD_CHAR_REF) &&
        is_null_reference(at.substr(amp)))
      return xml_failure(kNullReference);
  }
  if (r.stack.size() == 1) {
    // Outside the root element: an end tag closes nothing, and text before the
    // root ("word<a/>") reads as a bad token in expat.
    std::size_t pos = r.input.size() - at.size();
    bool end_tag = at.substr(0, 2) == "</" || (pos > 0 && r.input.substr(pos - 1, 2) == "</");
    if (end_tag) return xml_failure(kUnexpectedClose);
    if (r.elements == 0 && (code == XML_ERROR_SYNTAX || code == XML_ERROR_INVALID_TOKEN) &&
        has_text_outside_markup(r.input.substr(0, r.input.size() - at.size())))
      return xml_failure(kIncomplete);
  }
  // Text that is not UTF-8 (a file in ISO-8859-1 or another single-byte
  // encoding) is told as a file in another encoding is, not as bad markup.
  if (!is_valid_utf8(r.input)) return xml_failure(kTooLarge);
  const std::string line = std::to_string(XML_GetCurrentLineNumber(r.parser));
  const std::string column = std::to_string(XML_GetCurrentColumnNumber(r.parser) + 1);
  const Text reason = malformed_reason(code);
  return failure("XML mal formado (línea " + line + ", columna " + column + "): " + reason.es + ".",
                 "Malformed XML (line " + line + ", column " + column + "): " + reason.en + ".");
}

}  // namespace

Result<XmlElement> parse_xml_document(std::string_view bytes, bool attribute_line_ends) {
  if (bytes.size() > kXmlMaxBytes || std::memchr(bytes.data(), 0, bytes.size()) != nullptr)
    return xml_failure(kTooLarge);

  Reader r;
  r.input = bytes;
  r.attribute_line_ends = attribute_line_ends;
  r.stack.emplace_back();
  // The encoding is fixed: a declaration naming another encoding is not obeyed.
  r.parser = XML_ParserCreate("UTF-8");
  if (!r.parser) return failure("XML: memoria insuficiente.", "XML: out of memory.");
  struct Free {
    XML_Parser p;
    ~Free() { XML_ParserFree(p); }
  } free_parser{r.parser};

  XML_SetUserData(r.parser, &r);
  XML_SetParamEntityParsing(r.parser, XML_PARAM_ENTITY_PARSING_NEVER);
  XML_SetElementHandler(
      r.parser,
      [](void* d, const XML_Char* name, const XML_Char** atts) { static_cast<Reader*>(d)->start(name, atts); },
      [](void* d, const XML_Char*) { static_cast<Reader*>(d)->end(); });
  XML_SetCharacterDataHandler(r.parser, [](void* d, const XML_Char* s, int len) {
    static_cast<Reader*>(d)->characters(s, len);
  });
  XML_SetCdataSectionHandler(
      r.parser, [](void* d) { static_cast<Reader*>(d)->in_cdata = true; },
      [](void* d) { static_cast<Reader*>(d)->in_cdata = false; });
  XML_SetProcessingInstructionHandler(r.parser, [](void* d, const XML_Char*, const XML_Char*) {
    static_cast<Reader*>(d)->fail(kDeclaration);
  });
  XML_SetStartDoctypeDeclHandler(r.parser, [](void* d, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    static_cast<Reader*>(d)->fail(kDeclaration);
  });
  XML_SetEntityDeclHandler(r.parser, [](void* d, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                        const XML_Char*, const XML_Char*, const XML_Char*) {
    static_cast<Reader*>(d)->fail(kDeclaration);
  });
  XML_SetSkippedEntityHandler(r.parser, [](void* d, const XML_Char*, int) { static_cast<Reader*>(d)->fail(kEntity); });
  XML_SetExternalEntityRefHandler(r.parser, [](XML_Parser p, const XML_Char*, const XML_Char*, const XML_Char*,
                                               const XML_Char*) -> int {
    static_cast<Reader*>(XML_GetUserData(p))->fail(kEntity);
    return XML_STATUS_ERROR;
  });

  XML_Status status = XML_Parse(r.parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE);
  if (r.failure) return *r.failure;
  if (status != XML_STATUS_OK) return tokenizer_failure(r, XML_GetErrorCode(r.parser));

  XmlElement& container = r.stack.front();
  bool blank = container.text.find_first_not_of(" \t\r\n") == std::string::npos;
  if (r.stack.size() != 1 || container.children.size() != 1 || !blank) return xml_failure(kIncomplete);
  return std::move(container.children.front());
}

const std::string& xml_attribute(const XmlElement& element, std::string_view name) {
  static const std::string empty;
  auto it = element.attributes.find(name);
  return it == element.attributes.end() ? empty : it->second;
}

const XmlElement* xml_child(const XmlElement& element, std::string_view name) {
  for (const XmlElement& child : element.children)
    if (child.name == name) return &child;
  return nullptr;
}

std::array<std::optional<std::int32_t>, 3> xml_number_attributes(const XmlElement& element, std::string_view first,
                                                                 std::string_view second, std::string_view third) {
  auto number = [&](std::string_view name) -> std::optional<std::int32_t> {
    auto it = element.attributes.find(name);
    if (it == element.attributes.end()) return std::nullopt;
    std::string_view v = it->second;
    if (!v.empty() && v[0] == '+') v.remove_prefix(1);
    if (v.empty()) return std::nullopt;
    std::int64_t n = 0;
    for (char c : v) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
      if (n > 2147483647) return std::nullopt;
    }
    return static_cast<std::int32_t>(n);
  };
  return {number(first), number(second), number(third)};
}

}  // namespace pellucor
