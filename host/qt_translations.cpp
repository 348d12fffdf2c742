// Qt's own texts (the file dialogs' labels and questions, standard buttons,
// the edit boxes' context menus) in the interface language: Qt's Spanish
// translation of its base module, from the system's Qt translations folder,
// is installed while the interface is Spanish and taken out again for
// English, which is Qt's own wording. The default locale (dates, sizes and
// the descriptions of file types in Qt's widgets) follows the language too:
// the system's own locale when it speaks that language, else Spain's
// Spanish or American English.
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

#include "host/host.h"

namespace pellucor::host {
namespace {

std::unique_ptr<QTranslator>& installed() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

bool& spanish_in_force() {
  static bool spanish = true;
  return spanish;
}

}  // namespace

bool interface_spanish() { return spanish_in_force(); }

void set_interface_language(bool spanish) {
  spanish_in_force() = spanish;
  if (!QCoreApplication::instance()) return;
  const QLocale::Language language = spanish ? QLocale::Spanish : QLocale::English;
  const QLocale system = QLocale::system();
  QLocale::setDefault(system.language() == language ? system
                                                    : QLocale(language, spanish ? QLocale::Spain : QLocale::UnitedStates));
  std::unique_ptr<QTranslator>& current = installed();
  if (spanish == (current != nullptr)) return;
  if (!spanish) {
    QCoreApplication::removeTranslator(current.get());
    current.reset();
    return;
  }
  auto translator = std::make_unique<QTranslator>();
  // Without the system's translations Qt's texts stay in English.
  if (!translator->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return;
  QCoreApplication::installTranslator(translator.get());
  current = std::move(translator);
}

}  // namespace pellucor::host
