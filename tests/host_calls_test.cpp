#include "src/desktop/window/host_calls.h"

#include <gtest/gtest.h>

#include "host/fake_host.h"

namespace pellucor {
namespace {

TEST(ToCString, NulBecomesTheVisibleSymbol) {
  std::string c = to_c_string(std::string_view("a\0b", 3));
  EXPECT_EQ(std::string(c.c_str(), c.size() + 1), std::string("a\xE2\x90\x80" "b\0", 6));
  EXPECT_EQ(to_c_string("").size(), 0u);
  EXPECT_EQ(*to_c_string("").c_str(), '\0');
  EXPECT_EQ(to_c_string("\xFF\xFE"), "\xFF\xFE");  // other bytes pass unchanged
}

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { host::reset_fake_host(); }
};

TEST_F(MessageBoxTest, CallerNamesTheChoicesAndTheSafeOne) {
  auto& fake = host::fake_host();
  // Escaped: the caller's safe choice comes back, never a destructive one.
  EXPECT_EQ(message_box("Pellucor", "¿Guardar?", {"Sí", "No", "Cancelar"}, 2), 2u);
  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_EQ(fake.boxes[0].choices, "Sí\nNo\nCancelar");
  EXPECT_EQ(fake.boxes[0].escape_choice, 2u);

  fake.box_answers = {1};
  EXPECT_EQ(message_box("t", "x", {"Recargar", "Conservar"}, 1), 1u);
  fake.box_answers = {0};
  EXPECT_EQ(message_box("t", "x", {"Eliminar", "Cancelar"}, 1), 0u);
  // An answer the box cannot give is read as escaping it.
  fake.box_answers = {7};
  EXPECT_EQ(message_box("t", "x", {"Eliminar", "Cancelar"}, 1), 1u);
  // A safe choice past the list is held to the last choice.
  EXPECT_EQ(message_box("t", "x", {"A", "B"}, 9), 1u);
}

TEST_F(MessageBoxTest, NoticesAndErrors) {
  auto& fake = host::fake_host();
  show_message(std::string_view("a\0b", 3));
  show_error_message(failure("El archivo no existe.", "The file does not exist."), false);
  show_error_message(failure("El archivo no existe.", "The file does not exist."), true);
  ASSERT_EQ(fake.boxes.size(), 3u);
  EXPECT_EQ(fake.boxes[0].title, "Pellucor");
  EXPECT_EQ(fake.boxes[0].choices, "OK");
  EXPECT_EQ(fake.boxes[0].text, "a\xE2\x90\x80" "b");
  EXPECT_EQ(fake.boxes[1].text, "The file does not exist.");
  EXPECT_EQ(fake.boxes[2].text, "El archivo no existe.");
}

TEST_F(MessageBoxTest, TextPromptAnswersAndCancel) {
  auto& fake = host::fake_host();
  fake.prompt_answers = {std::string("nuevo\xFF"), std::nullopt};
  EXPECT_EQ(ask_text("t", "p", "i", true), "nuevo\xEF\xBF\xBD");
  EXPECT_EQ(ask_text("t", "p", "i", true), std::nullopt);
  EXPECT_EQ(ask_text("t", "p", "i", true), std::nullopt);  // nothing queued: cancelled
}

}  // namespace
}  // namespace pellucor
