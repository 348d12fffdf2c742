#include "src/function_list.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "src/embedded.h"
#include "src/regex_bridge.h"
#include "src/regex_pcre2.h"
#include "src/search_pcre2.h"
#include "src/search_utf8.h"
#include "src/xml_reader.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace pellucor {

// One expression of a rule: the bridge's form of it, and the same expression
// for PCRE2 where its meaning there is provably the bridge's. Each form is
// made on first use. The PCRE2 form for every code point costs far more to
// make than a short text's whole run; the form for the characters of the text
// at hand is small and is kept for the next text with the same characters
// (the panel runs the rule again after each pause in the typing).
struct FunctionExpression {
  std::string pattern;

  // The bridge's expression, or its error text.
  const BridgeRegex* bridge(Text& error) const {
    std::call_once(bridge_made_, [this] {
      bridge_ = regex_compile(pattern.data(), pattern.size(), 0, 1);
      if (!bridge_) bridge_error_ = regex_last_error_text();
    });
    if (!bridge_) error = bridge_error_;
    return bridge_;
  }

  const Pcre2Pattern* pcre2() const {
    std::call_once(made_, [this] {
      if (auto form = pcre2_form(pattern, false, true))
        if (auto compiled = compile_pcre2(*form, PCRE2_UTF)) pcre2_ = std::move(*compiled);
    });
    return pcre2_.get();
  }

  // The PCRE2 form for texts made of the alphabet's characters.
  std::shared_ptr<const Pcre2Pattern> pcre2_for(const TextAlphabet& alphabet) const {
    std::lock_guard<std::mutex> guard(lock_);
    if (!alphabet_ || *alphabet_ != alphabet) {
      alphabet_ = alphabet;
      for_alphabet_.reset();
      if (auto form = pcre2_form(pattern, false, true, alphabet))
        if (auto compiled = compile_pcre2(*form, PCRE2_UTF)) for_alphabet_ = std::move(*compiled);
    }
    return for_alphabet_;
  }

  FunctionExpression() = default;
  FunctionExpression(const FunctionExpression&) = delete;
  FunctionExpression& operator=(const FunctionExpression&) = delete;
  ~FunctionExpression() { regex_free(bridge_); }

 private:
  mutable std::once_flag bridge_made_;
  mutable BridgeRegex* bridge_ = nullptr;
  mutable Text bridge_error_;
  mutable std::once_flag made_;
  mutable std::shared_ptr<const Pcre2Pattern> pcre2_;
  mutable std::mutex lock_;
  mutable std::optional<TextAlphabet> alphabet_;
  mutable std::shared_ptr<const Pcre2Pattern> for_alphabet_;
};

namespace {

const Failure missing_parser() {
  return failure_es("Falta el analizador de funciones.");
}
const Failure empty_expression() { return failure_es("Expresión de función vacía."); }

// How the expressions of a rule are made. The user's rules are compiled by
// the bridge as they are read, so that a fault is told at once; a shipped
// rule is known to compile (its tests compile every one of them), and its
// bridge forms are made only if a run needs them.
enum class Checking { Now, WhenUsed };

Result<FunctionRegex> compile(const std::string& pattern, Checking checking) {
  auto out = std::make_shared<FunctionExpression>();
  out->pattern = pattern;
  // Only the bridge's verdict on the pattern counts; a form PCRE2 would not
  // take leaves the expression on the bridge.
  Text error;
  if (checking == Checking::Now && !out->bridge(error)) return failure(error);
  return FunctionRegex(std::move(out));
}

// Compiles the `expr` of each child element named `element` of `parent`'s
// child `container`, skipping empty ones.
Result<std::vector<FunctionRegex>> name_expressions(const XmlElement& parent, std::string_view container,
                                                   std::string_view element, Checking checking) {
  std::vector<FunctionRegex> out;
  const XmlElement* holder = xml_child(parent, container);
  if (!holder) return out;
  for (const auto& child : holder->children) {
    if (child.name != element) continue;
    const std::string& expr = xml_attribute(child, "expr");
    if (expr.empty()) continue;
    auto re = compile(expr, checking);
    if (!re) return re.error();
    out.push_back(std::move(re).value());
  }
  return out;
}

Result<FunctionRule> read_function(const XmlElement& element, std::string_view name_element, bool class_names,
                                   Checking checking) {
  const std::string& main = xml_attribute(element, "mainExpr");
  if (main.empty()) return empty_expression();
  FunctionRule rule;
  auto re = compile(main, checking);
  if (!re) return re.error();
  rule.main = std::move(re).value();
  auto names = name_expressions(element, "functionName", name_element, checking);
  if (!names) return names.error();
  rule.names = std::move(names).value();
  if (class_names) {
    auto classes = name_expressions(element, "className", "nameExpr", checking);
    if (!classes) return classes.error();
    rule.class_names = std::move(classes).value();
  }
  return rule;
}

// ---------------------------------------------------------------- running

struct Span {
  size_t start = 0, end = 0;
};

size_t char_length_at(std::string_view text, size_t pos) {
  if (pos >= text.size()) return 1;
  unsigned char c = static_cast<unsigned char>(text[pos]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  return std::min(n, text.size() - pos);
}

// Whether `pos` lies in one of the ranges, which come in text order without
// overlapping.
bool inside(const std::vector<Span>* ranges, size_t pos) {
  if (!ranges) return false;
  auto after = std::upper_bound(ranges->begin(), ranges->end(), pos,
                                [](size_t p, const Span& r) { return p < r.start; });
  return after != ranges->begin() && pos < std::prev(after)->end;
}

class Runner {
 public:
  // PCRE2 is used on valid UTF-8 only (checked once here); on any other text
  // the bridge gives its own answer, as it always did. Its forms are made for
  // the characters of the text, unless the text holds so many kinds of them
  // that the form for every code point (made once and kept) costs no more.
  Runner(std::string_view text, FunctionEngine engine)
      : text_(text), pcre2_(engine != FunctionEngine::BridgeOnly && utf8_is_valid(text)) {
    if (pcre2_) alphabet_ = text_alphabet(text, kAlphabetLimit);
  }

  // The next match at or after `from` in the text cut at `end`. Each
  // expression keeps one matcher over the whole text, so the text is read
  // for it once, not at every search.
  Result<std::optional<Span>> find(const FunctionRegex& re, size_t from, size_t end) {
    if (from > end) return std::optional<Span>{};
    // PCRE2 over the subject text[0, end) from `from` is the bridge's search
    // in the text cut at `end`: what lies before `from` is seen by anchors
    // and word boundaries, nothing after `end` is seen. Positions inside a
    // character, which the bridge refuses, stay with it.
    std::shared_ptr<const Pcre2Pattern> for_text;
    const Pcre2Pattern* pcre2 = nullptr;
    if (pcre2_ && !off_pcre2_.count(re.get())) {
      if (alphabet_) {
        auto& kept = for_text_[re.get()];
        if (!kept) kept = re->pcre2_for(*alphabet_);
        pcre2 = kept.get();
      } else {
        pcre2 = re->pcre2();
      }
    }
    if (pcre2 && is_char_start(text_, from) && end <= text_.size() && is_char_start(text_, end)) {
      size_t s = 0, e = 0;
      const int rc = pcre2_find(*pcre2, text_.substr(0, end), from, s, e, PCRE2_NO_UTF_CHECK);
      if (rc == 0) return std::optional<Span>{};
      if (rc > 0) return std::optional<Span>{Span{s, e}};
      // Past PCRE2's own limits the bridge answers, as it would have, and
      // keeps the expression from here on.
      off_pcre2_.insert(re.get());
    }
    auto m = matchers_.find(re.get());
    if (m == matchers_.end()) {
      Text error;
      const BridgeRegex* bridge = re->bridge(error);
      if (!bridge) return failure(error);
      BridgeRegexMatcher* made = regex_matcher_new(bridge, text_.data(), text_.size(), nullptr, 0);
      if (!made) return failure(regex_last_error_text());
      m = matchers_.emplace(re.get(), MatcherHandle(made)).first;
    }
    size_t s = 0, e = 0;
    int32_t r = regex_find_until(m->second.get(), from, end, &s, &e, nullptr, nullptr);
    if (r < 0) return failure(regex_last_error_text());
    if (r == 0) return std::optional<Span>{};
    return std::optional<Span>{Span{s, e}};
  }

  Result<std::optional<Span>> first_non_empty(const FunctionRegex& re, size_t from, size_t end) {
    size_t pos = from;
    while (pos <= end) {
      auto m = find(re, pos, end);
      if (!m || !m->has_value()) return m;
      if ((*m)->end > (*m)->start) return m;
      pos = (*m)->end + char_length_at(text_, (*m)->end);
    }
    return std::optional<Span>{};
  }

  Result<std::optional<Span>> narrow(Span span, const std::vector<FunctionRegex>& exprs) {
    for (const auto& re : exprs) {
      auto m = first_non_empty(re, span.start, span.end);
      if (!m || !m->has_value()) return m;
      span = **m;
    }
    return std::optional<Span>{span};
  }

  Result<std::vector<Span>> comment_ranges(const FunctionRegex& re) {
    std::vector<Span> out;
    size_t pos = 0;
    while (pos <= text_.size()) {
      auto m = find(re, pos, text_.size());
      if (!m) return m.error();
      if (!m->has_value()) break;
      if (out.size() == kFunctionListLimit)
        return failure_es("Demasiados bloques de comentarios.");
      out.push_back(**m);
      pos = (*m)->end > (*m)->start ? (*m)->end : (*m)->end + char_length_at(text_, (*m)->end);
    }
    return out;
  }

  // The stretches between ranges. They run up to the start of each range and
  // go on from its end, so that a header that ends just before a comment (or
  // a class) still lies inside its stretch.
  std::vector<Span> outside(const std::vector<Span>& ranges) const {
    std::vector<Span> out;
    size_t start = 0;
    for (const auto& r : ranges) {
      if (r.start > start) out.push_back({start, r.start});
      start = std::max(start, r.end);
    }
    if (start < text_.size()) out.push_back({start, text_.size()});
    return out;
  }

  Status collect(const FunctionRule& rule, Span stretch, const std::string* class_name,
                 const std::vector<Span>* comments) {
    size_t pos = stretch.start;
    while (true) {
      auto found = find(rule.main, pos, stretch.end);
      if (!found) return found.error();
      if (!found->has_value()) return {};
      Span m = **found;
      if (m.end == stretch.end) return {};
      pos = m.end > m.start ? m.end : m.end + char_length_at(text_, m.end);
      auto name = narrow(m, rule.names);
      if (!name) return name.error();
      if (!name->has_value() || (*name)->end == (*name)->start || inside(comments, (*name)->start)) continue;
      std::string cls;
      if (class_name) {
        cls = *class_name;
      } else if (!rule.class_names.empty()) {
        auto c = narrow(m, rule.class_names);
        if (!c) return c.error();
        if (c->has_value()) {
          if (inside(comments, (*c)->start)) continue;
          cls = std::string(text_.substr((*c)->start, (*c)->end - (*c)->start));
        }
      }
      if (entries_.size() >= kFunctionListLimit)
        return failure_es("Demasiadas funciones en este documento.");
      entries_.push_back({std::string(text_.substr((*name)->start, (*name)->end - (*name)->start)), std::move(cls),
                          (*name)->start});
    }
  }

  Result<std::vector<Span>> scan_classes(const ClassRule& rule, Span stretch, const std::vector<Span>* comments) {
    std::vector<Span> ranges;
    size_t pos = stretch.start;
    while (true) {
      auto found = find(rule.main, pos, stretch.end);
      if (!found) return found.error();
      if (!found->has_value()) break;
      Span m = **found;
      std::string name;
      auto c = narrow(m, rule.class_names);
      if (!c) return c.error();
      if (c->has_value()) name = std::string(text_.substr((*c)->start, (*c)->end - (*c)->start));
      size_t range_end = m.end;
      if (rule.symbols) {
        int depth = 1;
        size_t at = m.end;
        while (true) {
          auto s = find(rule.symbols, at, text_.size());
          if (!s) return s.error();
          if (!s->has_value()) break;
          Span sym = **s;
          at = sym.end > sym.start ? sym.end : sym.end + char_length_at(text_, sym.end);
          if (inside(comments, sym.start)) continue;
          auto o = first_non_empty(rule.open, sym.start, sym.end);
          if (!o) return o.error();
          depth += o->has_value() ? 1 : -1;
          if (depth == 0) { range_end = sym.end; break; }
        }
      }
      if (range_end > stretch.end) break;
      if (ranges.size() == kFunctionListLimit)
        return failure_es("Demasiadas clases en este documento.");
      ranges.push_back({m.start, range_end});
      if (range_end == stretch.end) break;
      if (!inside(comments, m.start)) {
        auto st = collect(rule.members, {m.start, range_end}, &name, comments);
        if (!st) return st.error();
      }
      pos = range_end > m.start ? range_end : range_end + char_length_at(text_, range_end);
      if (pos > stretch.end) break;
    }
    return ranges;
  }

  FunctionTree tree() {
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Collected& a, const Collected& b) { return a.position < b.position; });
    struct Node {
      std::optional<size_t> position;
      std::string name;
      std::vector<const Collected*> members;
    };
    std::vector<Node> nodes;
    std::map<std::string, size_t> classes;
    for (const auto& e : entries_) {
      if (e.class_name.empty()) {
        nodes.push_back({e.position, e.name, {}});
        continue;
      }
      auto [it, fresh] = classes.try_emplace(e.class_name, nodes.size());
      if (fresh) nodes.push_back({std::nullopt, e.class_name, {}});
      nodes[it->second].members.push_back(&e);
    }
    FunctionTree out;
    for (const auto& n : nodes) {
      out.push_back({n.position, n.name, 1});
      for (const auto* m : n.members) out.push_back({m->position, m->name, 2});
    }
    return out;
  }

 private:
  struct Collected {
    std::string name;
    std::string class_name;
    size_t position;
  };
  struct FreeMatcher {
    void operator()(BridgeRegexMatcher* m) const { regex_matcher_free(m); }
  };
  using MatcherHandle = std::unique_ptr<BridgeRegexMatcher, FreeMatcher>;
  // Past this many kinds of characters beyond ASCII the forms for the text
  // are no cheaper to make than the forms for every code point.
  static constexpr size_t kAlphabetLimit = 2048;
  std::string_view text_;
  bool pcre2_ = false;
  std::optional<TextAlphabet> alphabet_;
  // The forms for the text's characters, as each expression is first used.
  std::map<const FunctionExpression*, std::shared_ptr<const Pcre2Pattern>> for_text_;
  std::set<const FunctionExpression*> off_pcre2_;
  std::map<const FunctionExpression*, MatcherHandle> matchers_;
  std::vector<Collected> entries_;
};

struct RuleFile {
  std::string_view key;
  std::string_view file;
};

// Language keys and the file of their rule under data/function_list/.
constexpr RuleFile kRules[] = {
    {"ada", "ada"},           {"asm", "asm"},         {"autoit", "autoit"},       {"baanc", "baanc"},
    {"bash", "bash"},         {"batch", "batch"},     {"c", "c"},                 {"cobol", "cobol"},
    {"cobol-free", "cobol-free"}, {"cpp", "cpp"},     {"cs", "cs"},               {"css", "css"},
    {"d", "d"},               {"fortran", "fortran"}, {"fortran77", "fortran77"}, {"gdscript", "gdscript"},
    {"haskell", "haskell"},   {"hollywood", "hollywood"}, {"ini", "ini"},         {"inno", "inno"},
    {"java", "java"},         {"javascript.js", "javascript"}, {"krl", "krl"},    {"latex", "latex"},
    {"lua", "lua"},           {"makefile", "makefile"}, {"nim", "nim"},           {"zidexec", "zidexec"},
    {"nsis", "nsis"},         {"pascal", "pascal"},   {"perl", "perl"},           {"php", "php"},
    {"powershell", "powershell"}, {"python", "python"}, {"raku", "raku"},         {"ruby", "ruby"},
    {"rust", "rust"},         {"sas", "sas"},         {"sinumerik", "sinumerik"}, {"sql", "sql"},
    {"tex", "tex"},           {"toml", "toml"},       {"typescript", "typescript"}, {"universe_basic", "universe_basic"},
    {"vb", "vb"},             {"vhdl", "vhdl"},       {"xml", "xml"},
};

Result<FunctionParser> parse_rule(std::string_view xml, Checking checking);

std::string_view rule_key(std::string_view key) {
  if (key == "KRL") return "krl";
  if (key == "ZidExec") return "zidexec";
  if (key == "Sinumerik") return "sinumerik";
  if (key == "UniVerse BASIC") return "universe_basic";
  return key;
}

}  // namespace

std::optional<std::string_view> builtin_function_rule_text(std::string_view key) {
  key = rule_key(key);
  for (const auto& r : kRules)
    if (r.key == key) return embedded_file("function_list/" + std::string(r.file) + ".xml");
  return std::nullopt;
}

std::vector<std::string> builtin_function_parser_keys() {
  std::vector<std::string> out;
  for (const auto& r : kRules) out.emplace_back(r.key);
  return out;
}

std::optional<Result<FunctionParser>> builtin_function_parser(std::string_view key) {
  auto text = builtin_function_rule_text(key);
  if (!text) return std::nullopt;
  // A shipped rule never changes, so it is parsed once, and each of its
  // expressions made for an engine once that engine first runs it; the panel
  // asks again at every build.
  static std::mutex lock;
  static std::map<const char*, Result<FunctionParser>> parsed;
  std::lock_guard<std::mutex> guard(lock);
  auto it = parsed.find(text->data());
  if (it == parsed.end()) it = parsed.emplace(text->data(), parse_rule(*text, Checking::WhenUsed)).first;
  return it->second;
}

namespace {

Result<FunctionParser> parse_rule(std::string_view xml, Checking checking) {
  auto doc = parse_xml_document(xml, true);
  if (!doc) return doc.error();
  const XmlElement& root = doc.value();
  const XmlElement* list = xml_child(root, "functionList");
  const XmlElement* parser = list ? xml_child(*list, "parser") : nullptr;
  if (root.name != "ZavuzevPlus" || !parser || xml_attribute(*parser, "id").empty()) return missing_parser();
  FunctionParser out;
  out.id = xml_attribute(*parser, "id");
  if (const XmlElement* f = xml_child(*parser, "function")) {
    auto rule = read_function(*f, "nameExpr", true, checking);
    if (!rule) return rule.error();
    out.function = std::move(rule).value();
  }
  // The shipped Fortran fixed-form rule keeps its comment expression unused:
  // its comment lines are told apart by column, which the rule itself handles.
  auto fixed_form = builtin_function_rule_text("fortran77");
  const std::string& comment = xml_attribute(*parser, "commentExpr");
  if (!comment.empty() && !(fixed_form && *fixed_form == xml)) {
    auto re = compile(comment, checking);
    if (!re) return re.error();
    out.comment = std::move(re).value();
  }
  if (const XmlElement* c = xml_child(*parser, "classRange")) {
    ClassRule rule;
    const std::string& open = xml_attribute(*c, "openSymbole");
    const std::string& close = xml_attribute(*c, "closeSymbole");
    if (!open.empty() && !close.empty()) {
      auto both = compile("(" + open + "|" + close + ")", checking);
      if (!both) return both.error();
      auto alone = compile(open, checking);
      if (!alone) return alone.error();
      rule.symbols = std::move(both).value();
      rule.open = std::move(alone).value();
    }
    const std::string& main = xml_attribute(*c, "mainExpr");
    if (main.empty()) return empty_expression();
    auto re = compile(main, checking);
    if (!re) return re.error();
    rule.main = std::move(re).value();
    auto names = name_expressions(*c, "className", "nameExpr", checking);
    if (!names) return names.error();
    rule.class_names = std::move(names).value();
    const XmlElement* members = xml_child(*c, "function");
    if (!members) return failure_es("Faltan los métodos.");
    auto m = read_function(*members, "funcNameExpr", false, checking);
    if (!m) return m.error();
    rule.members = std::move(m).value();
    out.class_rule = std::move(rule);
  }
  if (!out.function && !out.class_rule)
    return failure_es("Faltan las reglas para la lista de funciones.");
  return out;
}

}  // namespace

Result<FunctionParser> parse_function_parser(std::string_view xml) { return parse_rule(xml, Checking::Now); }

FunctionEngineCount function_parser_engines(const FunctionParser& parser) {
  std::set<const FunctionExpression*> all;
  auto add = [&all](const FunctionRegex& re) {
    if (re) all.insert(re.get());
  };
  auto add_rule = [&](const FunctionRule& rule) {
    add(rule.main);
    for (const auto& re : rule.names) add(re);
    for (const auto& re : rule.class_names) add(re);
  };
  add(parser.comment);
  if (parser.function) add_rule(*parser.function);
  if (parser.class_rule) {
    add(parser.class_rule->main);
    for (const auto& re : parser.class_rule->class_names) add(re);
    add(parser.class_rule->symbols);
    add(parser.class_rule->open);
    add_rule(parser.class_rule->members);
  }
  FunctionEngineCount count;
  count.expressions = all.size();
  for (const auto* re : all) count.on_pcre2 += re->pcre2() ? 1 : 0;
  return count;
}

Result<FunctionTree> run_function_parser(const FunctionParser& parser, std::string_view text,
                                         FunctionEngine engine) {
  Runner run(text, engine);
  std::vector<Span> comments;
  if (parser.comment) {
    auto c = run.comment_ranges(parser.comment);
    if (!c) return c.error();
    comments = std::move(c).value();
  }
  if (parser.function && !parser.class_rule) {
    for (const auto& s : run.outside(comments)) {
      auto st = run.collect(*parser.function, s, nullptr, nullptr);
      if (!st) return st.error();
    }
  } else if (parser.class_rule && !parser.function) {
    for (const auto& s : run.outside(comments)) {
      auto r = run.scan_classes(*parser.class_rule, s, &comments);
      if (!r) return r.error();
    }
  } else if (parser.class_rule && parser.function) {
    auto ranges = run.scan_classes(*parser.class_rule, {0, text.size()}, &comments);
    if (!ranges) return ranges.error();
    for (const auto& s : run.outside(*ranges)) {
      auto st = run.collect(*parser.function, s, nullptr, &comments);
      if (!st) return st.error();
    }
  }
  return run.tree();
}

}  // namespace pellucor
