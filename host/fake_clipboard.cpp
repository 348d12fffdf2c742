// The clipboard of the recording fake.
#include "host/fake_host.h"
#include "host/host.h"

namespace pellucor::host {

std::optional<std::string>& fake_clipboard() {
  static std::optional<std::string> text;
  return text;
}

const char* clipboard_text() {
  if (!fake_clipboard()) return nullptr;
  fake_host().text_buffer = *fake_clipboard();
  return fake_host().text_buffer.c_str();
}

bool set_clipboard_text(const char* text) {
  // Null leaves the stored text in place. An empty string is stored, and clipboard_text then
  // answers "" rather than null.
  if (!text) return false;
  fake_clipboard() = std::string(text);
  return true;
}

}  // namespace pellucor::host
