// The work after the loop has started (the command-line help, the loading time, the due
// update check), the end on a termination signal, and quitting.
#include "src/desktop/program/lifecycle.h"

#include <filesystem>
#include <iostream>

#include "host/host.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/files.h"
#include "src/desktop/documents/session.h"
#include "src/desktop/frame/status_bar.h"
#include "src/desktop/preferences/preferences.h"
#include "src/desktop/run_command.h"
#include "src/desktop/styles/user_language_dialog.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/documents/recent_list.h"
#include "src/desktop/documents/snapshot_place.h"
#include "src/desktop/updates/updater.h"
#include "src/desktop/window/ui_state.h"
#include "src/paths.h"
#include "src/profile.h"
#include "src/sync.h"

namespace pellucor {
namespace {

struct HelpRow {
  const char* options;
  const char* en;
  const char* es;
};

constexpr HelpRow kHelpRows[] = {
    {"-n… -c… -p…", "Line and column from 1 or byte from 0", "Línea y columna desde 1 o byte desde 0"},
    {"-l… -udl=…", "Language or user-defined language", "Lenguaje o lenguaje de usuario"},
    {"-ro -fullReadOnly -fullReadOnlySavingForbidden",
     "Read-only for initial files, all files or with saving forbidden",
     "Solo lectura en archivos iniciales, en todos o con bloqueo de guardado"},
    {"-monitor -monitoringMode", "Monitor initial files or all files", "Vigilar los archivos iniciales o todos"},
    {"-r -openFoldersAsWorkspace", "Recurse into subfolders or open as workspace",
     "Recorrer subcarpetas o abrir como área de trabajo"},
    {"-openSession -nosession -multiInst -noPlugin",
     "Explicit session, skip restore, additional window, no plug-ins",
     "Sesión explícita, sin restaurar, ventana adicional, sin complementos"},
    {"-settingsDir=… -titleAdd=… -Les -Len", "Profile, title suffix and language", "Perfil, sufijo del título e idioma"},
    {"-x… -y… -notabbar -alwaysOnTop -systemtray", "Position, hide tabs, always on top, minimize",
     "Posición, ocultar pestañas, siempre visible, minimizar"},
    {"-export=functionList -quickPrint", "Export to .result.json or print and exit",
     "Exportar a .result.json o imprimir y salir"},
    {"-loadingTime --help", "Loading time or this help", "Tiempo de carga o esta ayuda"},
};

void print_error(const std::string& text) { std::cerr << "Pellucor \u00b7 " << text << "\n"; }

const Document* shown_document(const AppState& s) {
  const Pane& pane = s.panes[s.active_pane];
  if (pane.active >= pane.tabs.size()) return nullptr;
  auto it = s.documents.find(pane.tabs[pane.active].document);
  return it == s.documents.end() ? nullptr : &it->second;
}

// The record a quit saves; a quick-print run never showed the window, so its
// placement stays as stored.
Settings settings_at_quit(const AppState& s) {
  return s.quick_print_run ? snapshot_settings(s) : snapshot_settings_with_placement(s);
}

}  // namespace

std::string command_line_help_text(bool spanish) {
  std::string text = spanish ? "pellucor [opciones] [--] [archivo …]" : "pellucor [options] [--] [file …]";
  text += "\n";
  for (const auto& row : kHelpRows) {
    text += "\n";
    text += row.options;
    text += "\n";
    text += spanish ? row.es : row.en;
    text += "\n";
  }
  return text;
}

void show_command_line_help(bool spanish) {
  message_box(spanish ? "Argumentos de inicio" : "Command Line Arguments", command_line_help_text(spanish), {"OK"}, 0);
}

std::string loading_time_text(uint64_t milliseconds, bool spanish) {
  return std::string(spanish ? "Tiempo de carga" : "Loading time") + "  " + std::to_string(milliseconds) + " ms";
}

bool update_check_due(const AppState& s, uint8_t mode, uint32_t today) {
  return s.update_state.has_value() && !s.quick_print_run && same_path(s.instance.folder, s.default_profile_folder) &&
         s.settings.updates.mode == mode && today >= s.settings.updates.next;
}

void show_sync_warning_when_shown(AppState& s) {
  if (!s.sync_warning_due || !host::main_window_shown()) return;
  s.sync_warning_due = false;
  // A folder chosen meanwhile has cleared the failure.
  const SyncState* sync = owned_sync_state(s.instance.folder);
  if (auto warning = sync ? sync_startup_warning(*sync) : std::nullopt)
    message_box("Pellucor", warning->pick(s.settings.spanish), {"OK"}, 0);
}

void run_post_start_work(AppState& s) {
  // 1. Quick print: print a document that has a file, then end.
  if (s.quick_print_run) {
    if (const Document* doc = shown_document(s); doc && !doc->path.empty()) run_command(s, "IDM_FILE_PRINTNOW");
    host::post_quit();
    return;
  }
  // 2.
  host::focus_view(static_cast<int32_t>(s.active_pane));
  refresh_status_bar(s);
  // The window is up now, unless it starts in the tray.
  show_sync_warning_when_shown(s);
  // The recent files that no longer exist, looked for off the window thread.
  start_recent_files_check(s);
  // 3. The loading time, shown once.
  if (s.loading_start) {
    auto elapsed = AppState::Clock::now() - *s.loading_start;
    s.loading_start.reset();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    message_box("Pellucor", loading_time_text(static_cast<uint64_t>(ms), s.settings.spanish), {"OK"}, 0);
  }
  // 4.
  if (s.help_requested) show_command_line_help(s.settings.spanish);
  // 5.
  if (update_check_due(s, 1, today_local())) {
    s.quit_after_update = false;
    start_update_check(s, false);
  }
}

void write_snapshot_on_signal(AppState& s) {
  const bool spanish = s.settings.spanish;
  Status saved = keeps_session_snapshot(s) ? save_session(s, session_snapshot_path(s)) : keep_unsaved_texts_aside(s);
  if (saved) return forget_texts_outside_profile(s);
  print_error(saved.text().pick(spanish));
  // The profile refused them; nobody can be asked: they go outside it.
  if (Status outside = keep_unsaved_texts_outside_profile(s); !outside) {
    print_error(Text{"Tampoco se pudieron guardar fuera del perfil los textos sin guardar:\n" + outside.text().es,
                     "The unsaved texts could not be kept outside the profile either:\n" + outside.text().en}
                    .pick(spanish));
  } else if (s.outside_texts_folder) {
    const std::string where = display_path(*s.outside_texts_folder);
    print_error(Text{"Los textos sin guardar se guardaron fuera del perfil, en " + where +
                         "; el próximo inicio de este perfil los ofrecerá.",
                     "The unsaved texts were kept outside the profile, in " + where +
                         "; the next start of this profile offers them back."}
                    .pick(spanish));
  }
}

void end_on_signal(AppState& s) {
  const bool spanish = s.settings.spanish;
  write_snapshot_on_signal(s);
  if (host::is_dialog_open(11)) {
    if (Status committed = commit_user_language(s); !committed) print_error(committed.text().pick(spanish));
  }
  Settings record = settings_at_quit(s);
  if (Status saved = save_settings(s, record); !saved) {
    print_error(saved.text().pick(spanish));
  } else if (!shared_preferences_failed(s)) {
    if (Status shared = write_shared_preferences(s, record); !shared) print_error(shared.text().pick(spanish));
  }
  host::post_quit();
}

void quit_application(AppState& s) {
  const bool spanish = s.settings.spanish;
  // 1.
  const bool resumed = s.quit_resumed;
  s.quit_resumed = false;
  if (!resumed) {
    // 2. A check or a download running, or the update dialog open.
    if (s.update_worker.running() || host::is_dialog_open(29)) {
      if (s.update_downloading) {
        uint32_t choice = message_box("Pellucor", spanish ? "¿Cancelar la descarga y salir?" : "Cancel download and quit?",
                                      spanish ? std::vector<std::string>{"Salir", "Continuar descarga"}
                                              : std::vector<std::string>{"Quit", "Continue download"},
                                      1);
        if (choice != 0) return;
      }
      // The worker is cancelled; the quit does not wait for it.
      s.quit_after_update = false;
      finish_update(s);
    } else if (update_check_due(s, 2, today_local())) {
      // 3. The check due at quit: the tick resumes the quit when it ends.
      s.quit_after_update = true;
      if (start_update_check(s, false)) return;
      s.quit_after_update = false;
    }
  }
  // 4. A definition that cannot be stored never keeps the program open: the
  // user sees why and may quit without it.
  if (host::is_dialog_open(11)) {
    if (Status committed = commit_user_language(s); !committed) {
      const std::string question =
          committed.text().pick(spanish) + "\n\n" +
          (spanish ? "¿Salir sin guardar los cambios del lenguaje definido por el usuario?"
                   : "Quit without keeping the changes to the user-defined language?");
      if (message_box("Pellucor", question,
                      spanish ? std::vector<std::string>{"Salir", "Cancelar"} : std::vector<std::string>{"Quit", "Cancel"},
                      1) != 0)
        return;
    }
  }
  // 5. The session, once the periodic snapshot on its way has landed.
  settle_session_snapshot(s);
  const std::string session_path = (std::filesystem::path(s.instance.folder) / "session.json").string();
  // A session.json that could not be set aside stays protected: then the
  // unsaved documents are asked about, as without snapshots.
  if (s.settings.session && s.settings.snapshot && !s.no_session && !s.session_protected) {
    if (Status saved = save_session(s, session_path); !saved) {
      show_error_message(saved.error(), spanish);
      return;
    }
  } else {
    std::vector<uint64_t> ids;
    for (const auto& [id, doc] : s.documents) ids.push_back(id);
    for (uint64_t id : ids) {
      // The tab of the document asked about, in the active pane first, is
      // shown while the question stands; the others stay as they are.
      if (!s.documents.count(id) || !has_unsaved_changes(s, id) || !activate_document(s, id)) continue;
      if (!confirm_save_changes_for(s, id)) return;
    }
    if (!s.no_session) {
      if (s.settings.session) {
        if (Status saved = save_session_file(s, session_path); !saved) {
          show_error_message(saved.error(), spanish);
          return;
        }
      } else {
        std::error_code ec;
        std::filesystem::remove(session_path, ec);  // a failure to delete is ignored
      }
    }
  }
  // 6.
  if (host::is_dialog_open(2)) choose_sync_folder(s);
  // 7, 8. The settings.
  Settings record = settings_at_quit(s);
  bool settings_saved = true;
  if (Status saved = save_settings(s, record); !saved) {
    show_error_message(saved.error(), spanish);
    // A profile that cannot be written must not keep the window from closing:
    // the user may leave without the preferences (staying open is the safe answer).
    uint32_t choice = message_box("Pellucor",
                                  spanish ? "¿Salir sin guardar las preferencias?" : "Quit without saving the preferences?",
                                  spanish ? std::vector<std::string>{"Salir", "Seguir abierto"}
                                          : std::vector<std::string>{"Quit", "Stay open"},
                                  1);
    if (choice != 0) return;
    settings_saved = false;
  }
  // 9. The shared preferences document: reported, never blocking.
  if (settings_saved && !shared_preferences_failed(s)) {
    if (Status shared = write_shared_preferences(s, record); !shared) {
      std::string text = spanish ? "Se guardaron las preferencias locales. El archivo compartido quedó sin cambios."
                                 : "Local preferences were saved. The shared file was left unchanged.";
      message_box("Pellucor", text + "\n" + shared.text().pick(spanish), {"OK"}, 0);
    }
  }
  // 10. Every unsaved text is in session.json or was answered for: an extra
  // window's own snapshot, and those brought back from others, are done with.
  forget_kept_window_texts(s);
  host::post_quit();
}

}  // namespace pellucor
