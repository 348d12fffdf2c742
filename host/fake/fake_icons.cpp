/*
 * Answers icon, font, accent colour, key mapping and file association calls from two
 * function-local statics, FakeIcons and FakeAssociations, which a test can fill beforehand and
 * inspect afterwards. Calls that hand over data append to vectors in call order, while queries
 * read the preset fields. String answers go through the text_buffer of fake_host(), so a returned
 * pointer holds only until the next call that writes that buffer.
 */
#include "host/fake/fake_icons.h"

#include "host/fake_host.h"
#include "host/host.h"

namespace pellucor::host {

FakeIcons& fake_icons() {
  static FakeIcons icons;
  return icons;
}

void build_image_list(int32_t id, const char* svg, uint64_t length, const char* theme_name, const char* tip) {
  // The length counts only when svg is not null; a null svg is recorded as an empty string
  // whatever length says.
  fake_icons().images.push_back(
      {id, std::string(svg ? svg : "", svg ? length : 0), theme_name ? theme_name : "", tip ? tip : ""});
}

uint32_t get_accent_colour(bool dark) { return dark ? fake_icons().accent_dark : fake_icons().accent_light; }

const char* enum_font_families() {
  fake_host().text_buffer = fake_icons().font_families;
  return fake_host().text_buffer.c_str();
}

void create_ui_fonts(const char* face, int32_t points) { fake_icons().ui_fonts.emplace_back(face ? face : "", points); }

void load_font_configuration() {
  // The fake window layer has no fonts to read a configuration for.
}

void connect_session_bus() {
  // Nor a bus to connect.
}

uint32_t map_virtual_key(uint32_t key) {
  // Using find rather than operator[] keeps a lookup from adding keys to the layout the test set
  // up; an unmapped key answers 0.
  auto found = fake_icons().layout.find(key);
  return found == fake_icons().layout.end() ? 0 : found->second;
}

}  // namespace pellucor::host

namespace pellucor::host {

FakeAssociations& fake_associations() {
  static FakeAssociations a;
  return a;
}

const char* mime_type_of_extension(const char* extension) {
  auto found = fake_associations().mime_types.find(extension ? extension : "");
  if (found == fake_associations().mime_types.end()) return nullptr;
  fake_host().text_buffer = found->second;
  return fake_host().text_buffer.c_str();
}

bool has_other_default_viewer(const char* path) {
  // The path is logged whatever the answer, so a test can tell that the question was asked.
  fake_associations().default_viewer_asked.emplace_back(path ? path : "");
  return fake_associations().other_default_viewer;
}

}  // namespace pellucor::host
