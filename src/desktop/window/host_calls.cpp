// Calls into the window layer with owned texts: texts made C strings, the standard message
// box, error messages and the text prompt.
#include "src/desktop/window/host_calls.h"

#include <cstring>

#include "host/host.h"
#include "src/utf8.h"

namespace pellucor {

// Carries texts between callers that hold string views and a window layer that speaks C strings.
// Texts going out pass through to_c_string, which swaps an inner NUL for a visible symbol so that
// nothing after it is lost; texts coming back pass through from_host_text, which turns null into
// no value and repairs the UTF-8. The notice and error helpers end in message_box, while ask_text
// and font_family_names call the window layer themselves.
std::string to_c_string(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 1);
  for (char c : text) {
    if (c == '\0') {
      out.append("\xE2\x90\x80");  // U+2400 SYMBOL FOR NULL
    } else {
      out.push_back(c);
    }
  }
  return out;  // std::string keeps the terminating NUL for c_str()
}

uint32_t message_box(std::string_view title, std::string_view text, const std::vector<std::string>& choices,
                     uint32_t escape_choice) {
  std::string joined;
  for (size_t i = 0; i < choices.size(); ++i) {
    if (i) joined.push_back('\n');
    joined.append(choices[i]);
  }
  if (choices.empty()) joined = "OK";
  size_t count = choices.empty() ? 1 : choices.size();
  // The escape choice must name a button that exists: with three choices, 7 becomes 2.
  if (escape_choice >= count) escape_choice = static_cast<uint32_t>(count - 1);
  // The copies are named locals because the pointers from c_str() must stay valid during the call.
  std::string t = to_c_string(title), x = to_c_string(text), c = to_c_string(joined);
  uint32_t r = host::show_message_box(t.c_str(), x.c_str(), c.c_str(), escape_choice);
  return r < count ? r : escape_choice;
}

void show_message(std::string_view text) { message_box("Pellucor", text, {"OK"}, 0); }

void show_error_message(const Failure& error, bool spanish) { show_message(error.text.pick(spanish)); }

std::optional<std::string> ask_text(std::string_view title, std::string_view prompt, std::string_view initial,
                                    bool spanish) {
  std::string t = to_c_string(title), p = to_c_string(prompt), i = to_c_string(initial);
  return from_host_text(host::prompt_for_text(t.c_str(), p.c_str(), i.c_str(), "OK", spanish ? "Cancelar" : "Cancel"));
}

std::optional<std::string> from_host_text(const char* text) {
  if (!text) return std::nullopt;
  return sanitize_utf8(std::string_view(text, std::strlen(text)));
}

std::vector<std::string> font_family_names() {
  return split_lines(from_host_text(host::enum_font_families()).value_or(""));
}

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The loop goes one step past the end so that a last line without a line end is still stored:
  // "a\r\n\nb" gives "a" and "b".
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n') continue;
    std::string_view line = text.substr(start, i - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.emplace_back(line);
    start = i + 1;
  }
  return lines;
}

}  // namespace pellucor
