// Command availability by name and run state.
#include "src/availability.h"

#include <gtest/gtest.h>

#include "src/commands.h"

using namespace pellucor;

namespace {

AvailabilityState with_updates() {
  AvailabilityState s;
  s.update_configuration = true;
  return s;
}

}  // namespace

TEST(Availability, EveryTableCommandIsAvailableInADefaultRun) {
  const AvailabilityState s = with_updates();
  for (const Command& c : commands_catalogue().commands) EXPECT_TRUE(is_command_available(s, c.id)) << c.id;
}

TEST(Availability, StateRules) {
  AvailabilityState s;
  EXPECT_FALSE(is_command_available(s, "IDM_UPDATE_ZID"));
  EXPECT_FALSE(is_command_available(s, "IDM_CONFUPDATERPROXY"));
  s.update_configuration = true;
  EXPECT_TRUE(is_command_available(s, "IDM_UPDATE_ZID"));
  EXPECT_TRUE(is_command_available(s, "IDM_CONFUPDATERPROXY"));

  s.plugins_off_for_run = true;
  for (const char* name : {"IDM_SETTING_IMPORTPLUGIN", "PLUGIN_CMD_B64", "PLUGIN_CMD_HEX", "PLUGIN_CMD_COPY_ALL"})
    EXPECT_FALSE(is_command_available(s, name)) << name;
  for (const char* name : {"IDM_SETTING_PLUGINADM", "IDM_SETTING_OPENPLUGINSDIR", "IDM_SETTING_EDITCONTEXTMENU",
                           "IDM_SETTING_IMPORTSTYLETHEMES"})
    EXPECT_TRUE(is_command_available(s, name)) << name;

  s.plugins_off_for_run = false;
  s.disabled_plugins = {false, true, false};
  EXPECT_TRUE(is_command_available(s, "PLUGIN_CMD_MIME_ABOUT"));   // slot 0
  EXPECT_FALSE(is_command_available(s, "PLUGIN_CMD_HEX"));         // slot 1
  EXPECT_FALSE(is_command_available(s, "PLUGIN_CMD_CONVERTER_ABOUT"));
  EXPECT_TRUE(is_command_available(s, "PLUGIN_CMD_RTF"));          // slot 2
  EXPECT_FALSE(is_command_available(s, "PLUGIN_CMD_NOT_IN_TABLE"));
  EXPECT_FALSE(is_command_available(s, "PLUGIN_CMD_"));
}

TEST(Availability, NamesOutsideTheTable) {
  const AvailabilityState s = with_updates();
  struct Case { const char* name; bool available; };
  const Case cases[] = {
      {"SCI_", true},
      {"SCI_WHATEVER", true},
      {"IDM_TOOL_", true},
      {"IDM_TOOL_SOMETHING", true},
      {"IDM_DOCLIST_", true},
      {"IDM_SYSTRAYPOPUP_X", true},
      {"IDM_WINDOW_SORT_", true},
      {"IDM_WINDOW_MRU_FIRST", true},
      {"IDM_WINDOW_MRU_SECOND", false},
      {"IDM_FORMAT_CONV2_WIN_1252", true},
      {"IDM_FORMAT_windows-1252", true},
      {"IDM_FORMAT_WINDOWS-1252", true},
      {"IDM_FORMAT_NOT_A_CODE_PAGE", false},
      {"IDM_FORMAT_", false},
      {"IDM_SEARCH_STYLETOCLIP", true},
      {"IDM_SEARCH_STYLE9TOCLIP", true},
      {"IDM_SEARCH_STYLE1TOCLI", false},
      {"IDM_EDIT_SORTLINES_ANYTHING", true},
      {"IDM_EDIT_MULTISELECTFOO", true},
      {"IDM_FILE_CLOSEALL_SOMEWHERE", true},
      {"IDM_VIEW_TABX", true},
      {"IDM_VIEW_SWITCHTO_ANY", true},
      {"IDM_LANG_USER", true},
      {"IDM_LANG_MARKDOWN", true},
      {"IDM_LANG_MARKDOWN_DARK", true},
      {"IDM_LANG_NOT_A_LANGUAGE", false},
      {"IDM_LANG_", false},
      {"IDM_MACRO_STARTRECORDINGMACRO", true},
      {"MACRO_TRIM_SAVE", true},
      {"RUN_SELECTED", true},
      {"", false},
      {"idm_file_new", false},
      {"IDM_FILE_NEW ", false},
      {"IDM_SETTING_UNKNOWN", false},
      {"IDM_SOMETHING_ELSE", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_command_available(s, c.name), c.available) << '"' << c.name << '"';
}

TEST(Availability, FormatCommandsNameTheirEncoding) {
  EXPECT_EQ(encoding_of_format_command("IDM_FORMAT_AS_UTF_8"), Encoding::utf8());
  EXPECT_EQ(encoding_of_format_command("IDM_FORMAT_CONV2_UTF_8"), Encoding::utf8_bom());
  EXPECT_EQ(encoding_of_format_command("IDM_FORMAT_UTF_16LE"), Encoding::utf16_le());
  EXPECT_EQ(encoding_of_format_command("IDM_FORMAT_CONV2_UTF_16BE"), Encoding::utf16_be());
  EXPECT_EQ(encoding_of_format_command("IDM_FORMAT_ANSI"), Encoding::ansi());
  EXPECT_EQ(encoding_of_format_command("IDM_FORMAT_WIN_1252"), Encoding::legacy(1252));
  EXPECT_EQ(encoding_of_format_command("IDM_FORMAT_KOI8R_CYRILLIC"), Encoding::legacy(20866));
  EXPECT_EQ(encoding_of_format_command("IDM_FORMAT_TODOS"), std::nullopt);
  EXPECT_EQ(encoding_of_format_command("IDM_EDIT_CUT"), std::nullopt);
  // Every code-page command of the table names a code page.
  for (const Command& c : commands_catalogue().commands) {
    if (c.id.rfind("IDM_FORMAT_", 0) != 0 || c.id == "IDM_FORMAT_TODOS" || c.id == "IDM_FORMAT_TOUNIX" ||
        c.id == "IDM_FORMAT_TOMAC")
      continue;
    EXPECT_TRUE(encoding_of_format_command(c.id).has_value()) << c.id;
  }
}

TEST(Availability, HelpAndExternalViewNames) {
  EXPECT_TRUE(is_external_view_command("IDM_VIEW_IN_FIREFOX"));
  EXPECT_TRUE(is_external_view_command("IDM_FILE_OPEN_DEFAULT_VIEWER"));
  EXPECT_FALSE(is_external_view_command("IDM_FORUM"));
  EXPECT_TRUE(is_help_or_tool_command("IDM_FORUM"));
  EXPECT_TRUE(is_help_or_tool_command("IDM_FILE_OPEN_CMD"));
  EXPECT_FALSE(is_help_or_tool_command("IDM_FILE_NEW"));
}
