// Qt's own texts (the file dialogs' labels and questions, standard buttons,
// the edit boxes' context menus) in the interface language: Qt's Spanish
// translation of its base module, from the system's Qt translations folder,
// is installed while the interface is Spanish and taken out again for
// English, which is Qt's own wording. The default locale (dates, sizes and
// the descriptions of file types in Qt's widgets) follows the language too:
// the system's own locale when it speaks that language, else Spain's
// Spanish or American English.
//
// The system's translation leaves a few texts of Qt's print dialog and its
// properties dialog in English (the page list, double-sided printing, the
// advanced tab): a small translator of our own answers those while the
// interface is Spanish.
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>
#include <string_view>
#include <utility>

#include "host/host.h"

namespace pellucor::host {
namespace {

// Qt's print dialogs' texts that the system's Spanish translation lacks.
class PrintDialogGaps : public QTranslator {
 public:
  QString translate(const char* context, const char* source, const char*, int) const override {
    const std::string_view where = context ? context : "";
    if (!source || !(where.starts_with("QPrint") || where.starts_with("QPageSetup") || where.starts_with("QCups")))
      return {};
    static constexpr std::pair<std::string_view, const char*> kTexts[] = {
        {"Pages", "Páginas"},
        {"Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. "
         "E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
         "Indique páginas o intervalos separados por comas. Un intervalo son dos números separados por un guion. "
         "Por ejemplo: 3,5-7,9 imprime las páginas 3, 5, 6, 7 y 9."},
        {"Double Sided Printing", "Impresión a doble cara"},
        {"Off", "No"},
        {"Long side binding", "Encuadernado por el lado largo"},
        {"Short side binding", "Encuadernado por el lado corto"},
        {"Advanced", "Avanzado"},
        {"There are conflicts in some options. Please fix them.", "Hay opciones en conflicto. Corríjalas."},
    };
    for (const auto& [english, spanish] : kTexts)
      if (english == source) return QString::fromUtf8(spanish);
    return {};
  }
  bool isEmpty() const override { return false; }
};

struct SpanishTranslators {
  std::unique_ptr<QTranslator> system;
  PrintDialogGaps gaps;
};

std::unique_ptr<SpanishTranslators>& installed() {
  static std::unique_ptr<SpanishTranslators> translators;
  return translators;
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
  std::unique_ptr<SpanishTranslators>& current = installed();
  if (spanish == (current != nullptr)) return;
  if (!spanish) {
    QCoreApplication::removeTranslator(&current->gaps);
    QCoreApplication::removeTranslator(current->system.get());
    current.reset();
    return;
  }
  auto translators = std::make_unique<SpanishTranslators>();
  translators->system = std::make_unique<QTranslator>();
  // Without the system's translations Qt's texts stay in English.
  if (!translators->system->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return;
  QCoreApplication::installTranslator(translators->system.get());
  QCoreApplication::installTranslator(&translators->gaps);
  current = std::move(translators);
}

}  // namespace pellucor::host
