// The Open and Save dialogs of the window layer: Qt's own (not the desktop's)
// file dialog, so that the documents' dialog can carry the "Append extension"
// box and rewrite the typed name when the type changes.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMetaObject>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStringList>
#include <QStyleOptionViewItem>
#include <QAbstractItemDelegate>
#include <QTreeView>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "host/host.h"
#include "host/main_window.h"
#include "src/desktop/state_cell.h"
#include "src/file_types.h"
#include "src/profile.h"

namespace pellucor::host {

namespace {

// The file dialogs' history (the folders visited), in the profile once the
// profile is known; the settings of Qt write it with the mode the file has,
// so it is made private before a dialog can write it.
std::string& dialog_history_file() {
  static std::string path;
  return path;
}
void keep_dialog_history_private() {
  if (!dialog_history_file().empty()) pellucor::keep_profile_file_private(dialog_history_file(), true);
}

QWidget* dialog_owner() {
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  if (QWidget* w = QApplication::activeWindow()) return w;
  return host_state().main;
}

QString text_of(const char* text) { return QString::fromUtf8(text ? text : ""); }

// Qt's dialog reads the patterns of a type from the last parentheses of its
// name filter, separated by blanks and limited to ASCII; and its "*.*" skips
// names without a dot. So each type becomes "label (patterns)" with "*.*" as
// "*" and every other character as "?", and the dialog shows the label alone.
QString qt_name_filter(const QString& label, const QString& pattern) {
  static const QString allowed = QStringLiteral("_.,*? +;#-[]@{}/!<>$%&=^~:|");
  QStringList patterns;
  for (const QString& item : pattern.split(u';', Qt::SkipEmptyParts)) {
    QString p;
    for (qsizetype i = 0; i < item.size(); ++i) {
      const QChar c = item[i];
      if (c.isHighSurrogate() && i + 1 < item.size() && item[i + 1].isLowSurrogate()) ++i;
      const bool ascii_alnum = c.unicode() < 0x80 && c.isLetterOrNumber();
      p += ascii_alnum || (allowed.contains(c) && c != u' ' && c != u';') ? c : QChar(u'?');
    }
    patterns << (p == QStringLiteral("*.*") ? QStringLiteral("*") : p);
  }
  return label + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

// The detail view's Size, Type and Date columns in the interface language:
// the file system model writes sizes and dates in the system's locale (the
// C locale's English, say) and has no Spanish name for a folder; the type of
// a file is its MIME type's description in the default locale, which
// follows the interface language.
class InterfaceColumns : public QIdentityProxyModel {
 public:
  InterfaceColumns(bool spanish, QObject* parent) : QIdentityProxyModel(parent), spanish_(spanish) {}

  QVariant data(const QModelIndex& index, int role) const override {
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || index.column() < 1 || index.column() > 3)
      return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QLocale locale;
    switch (index.column()) {
      case 1:
        return files->isDir(source) ? QIdentityProxyModel::data(index, role)
                                    : QVariant(locale.formattedDataSize(files->size(source)));
      case 2:
        if (files->isDir(source)) return spanish_ ? QStringLiteral("Carpeta") : QStringLiteral("Folder");
        return QIdentityProxyModel::data(index, role);
      default:
        return locale.toString(files->lastModified(source), QLocale::ShortFormat);
    }
  }

 private:
  bool spanish_;
};

// The detail view's Size, Type and Date columns each as wide as its widest
// text and the names in the rest, as long as the names keep three tenths of
// the view: on a narrow screen the Type column gives up what they lack, its
// texts shortened, rather than the names going out of sight.
class DetailColumns : public QObject {
 public:
  DetailColumns(QFileDialog& dialog, QTreeView& tree) : QObject(&tree), tree_(tree) {
    tree.viewport()->installEventFilter(this);
    connect(&dialog, &QFileDialog::directoryEntered, this, &DetailColumns::fit_soon);
    if (auto* files = dialog.findChild<QFileSystemModel*>())
      connect(files, &QFileSystemModel::directoryLoaded, this, &DetailColumns::fit_soon);
    for (auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
      connect(tree.model(), changed, this, &DetailColumns::fit_soon);
    connect(tree.model(), &QAbstractItemModel::modelReset, this, &DetailColumns::fit_soon);
    connect(tree.model(), &QAbstractItemModel::layoutChanged, this, &DetailColumns::fit_soon);
    connect(tree.model(), &QAbstractItemModel::dataChanged, this, &DetailColumns::fit_soon);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) fit();
    return false;
  }

 private:
  void fit_soon() {
    if (!pending_) QMetaObject::invokeMethod(this, &DetailColumns::fit, Qt::QueuedConnection);
    pending_ = true;
  }

  void fit() {
    pending_ = false;
    QHeaderView* header = tree_.header();
    if (header->count() < 4) return;
    int natural[4] = {};
    for (int column = 1; column <= 3; ++column) natural[column] = std::max(header->sectionSizeHint(column), widest(column));
    const int lack = tree_.viewport()->width() * 3 / 10 + natural[1] + natural[2] + natural[3] - tree_.viewport()->width();
    if (lack > 0) natural[2] = std::max(natural[2] - lack, header->minimumSectionSize());
    for (int column = 1; column <= 3; ++column) header->resizeSection(column, natural[column]);
  }

  // The widest cell of the column among the shown folder's rows.
  int widest(int column) const {
    QStyleOptionViewItem option;
    option.initFrom(&tree_);
    int width = 0;
    const QAbstractItemModel* model = tree_.model();
    for (int row = 0; row < model->rowCount(tree_.rootIndex()); ++row) {
      const QModelIndex cell = model->index(row, column, tree_.rootIndex());
      width = std::max(width, tree_.itemDelegateForIndex(cell)->sizeHint(option, cell).width());
    }
    return width;
  }

  QTreeView& tree_;
  bool pending_ = false;
};

// The detail view shows its columns in the interface language, sized as
// DetailColumns says.
void show_columns_in_language(QFileDialog& dialog, bool spanish) {
  dialog.setProxyModel(new InterfaceColumns(spanish, &dialog));
  auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!tree) return;
  QHeaderView* header = tree->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int column = 1; column < header->count(); ++column)
    header->setSectionResizeMode(column, QHeaderView::Interactive);
  new DetailColumns(dialog, *tree);
  // Room for the names beside whole columns where the screen has it.
  if (const QScreen* screen = dialog.screen()) {
    const int wide = std::min(860, screen->availableGeometry().width() * 9 / 10);
    if (dialog.width() < wide) dialog.resize(wide, dialog.height());
  }
}

// The places beside the files (the computer, the home folder, ...) are shown
// whole: when the dialog shows, the list of places takes the width of its
// widest entry from the files beside it (Qt starts it narrower than
// "Computer" with its icon).
class PlacesShownWhole : public QObject {
 public:
  explicit PlacesShownWhole(QFileDialog& dialog) : QObject(&dialog) { dialog.installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) widen(*static_cast<QFileDialog*>(watched));
    return false;
  }

 private:
  static void widen(QFileDialog& dialog) {
    auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    if (!places || !splitter || splitter->count() < 2 || splitter->indexOf(places) != 0) return;
    QList<int> sizes = splitter->sizes();
    const int needed = places->sizeHintForColumn(0) + 2 * places->frameWidth() +
                       (places->verticalScrollBar()->isVisible() ? places->verticalScrollBar()->width() : 0);
    const int more = needed - sizes[0];
    if (more <= 0 || sizes[1] - more < sizes[0]) return;
    sizes[0] += more;
    sizes[1] -= more;
    splitter->setSizes(sizes);
  }
};

// A dialog of several existing files takes the names typed in its name field
// as the ones chosen. Qt's dialog selects in its list, key by key,
// what the field names so far, and its Open takes the list's selection before
// the field: the selection that typing `"f1.txt" "f2.txt"` leaves can hold
// one of them, and typing a folder's path can leave its parents selected, so
// that Open goes to the first of them. A name the person typed since the
// field was last written from the list wins, as the field's names.
void prefer_typed_names(QFileDialog& dialog) {
  auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
  if (dialog.fileMode() == QFileDialog::ExistingFiles && name && list && name->isModified() && !name->text().isEmpty())
    list->clearSelection();
}

class FilesDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  void accept() override {
    prefer_typed_names(*this);
    QFileDialog::accept();
  }
};

void start_in_folder(QFileDialog& dialog, const QString& folder) {
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) dialog.setDirectory(folder);
}

// The documents' dialog. The type list and the name edit are the dialog's own
// children; a type chosen there is applied after Qt's own handling of it,
// from the name as it was when the user reached for the list.
class DocumentFileDialog : public QFileDialog {
 public:
  DocumentFileDialog(QWidget* owner, const QString& title, FileDialogOptions& options, bool save)
      : QFileDialog(owner, title), options_(options), remembered_(options.restore_index + 1) {
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::HideNameFilterDetails);
    setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFiles);
    for (int32_t i = 0; i < options.count; ++i)
      filters_ << qt_name_filter(text_of(options.types[i].label), text_of(options.types[i].pattern));
    setNameFilters(filters_);
    if (options.type_index >= 0 && options.type_index < options.count) selectNameFilter(filters_[options.type_index]);
    types_ = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    name_ = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    show_columns_in_language(*this, options.spanish);
    new PlacesShownWhole(*this);
    if (save) add_controls();
  }

  void accept() override {
    options_.open_copy = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    prefer_typed_names(*this);
    QFileDialog::accept();
  }

  // The type selected now, 0-based; -1 when none.
  int current_type() const {
    if (types_) return types_->currentIndex();
    return static_cast<int>(filters_.indexOf(selectedNameFilter()));
  }

  QCheckBox* append_box() const { return append_; }

 private:
  void add_controls() {
    auto* grid = qobject_cast<QGridLayout*>(layout());
    append_ = new QCheckBox(
        options_.spanish ? QStringLiteral("&Agregar extensión") : QStringLiteral("&Append extension"), this);
    append_->setChecked(options_.append_extension);
    QLabel* hint = nullptr;
    if (options_.show_shift_hint)
      hint = new QLabel(options_.spanish ? QStringLiteral("Mantén Mayús al guardar para abrir la copia.")
                                         : QStringLiteral("Hold Shift while saving to open the copy."),
                        this);
    if (grid) {
      const int columns = grid->columnCount();
      grid->addWidget(append_, grid->rowCount(), 0, 1, columns);
      if (hint) grid->addWidget(hint, grid->rowCount(), 0, 1, columns);
    } else if (layout()) {
      layout()->addWidget(append_);
      if (hint) layout()->addWidget(hint);
    }
    connect(append_, &QCheckBox::toggled, this, [this](bool on) { box_toggled(on); });
    if (types_ && name_) {
      types_->installEventFilter(this);
      connect(types_, &QComboBox::activated, this, [this](int index) { type_chosen(index); });
    }
  }

  // Every way of choosing in the list starts with one of these on the list
  // itself; the name cannot change while its pop-up is open.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == types_ && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress ||
                              event->type() == QEvent::Wheel))
      name_before_ = name_->text();
    return QFileDialog::eventFilter(watched, event);
  }

  void type_chosen(int index) {
    if (index != options_.type_index)
      apply_type(index);
    else if (name_before_ && name_->text() != *name_before_)
      set_name(*name_before_);
    name_before_.reset();
  }

  void box_toggled(bool on) {
    options_.append_extension = on;
    int target = 0;
    if (on) {
      target = remembered_ - 1;
    } else if (options_.type_index > 0) {
      remembered_ = options_.type_index + 1;
    }
    if (target < 0 || target >= options_.count) return;
    if (name_) name_before_ = name_->text();
    selectNameFilter(filters_[target]);
    if (current_type() == target) apply_type(target);
    name_before_.reset();
  }

  // The type becomes the chosen one; its extension replaces the one of the
  // name as it was before the choice.
  void apply_type(int index) {
    if (index < 0 || index >= options_.count) return;
    options_.type_index = index;
    if (!name_) return;
    const QString before = name_before_.value_or(name_->text());
    const QString name = QString::fromStdString(
        name_with_type_extension(before.toStdString(), text_of(options_.types[index].extension).toStdString()));
    if (name_->text() != name) set_name(name);
  }

  // A file picked in the list before would still be the one chosen.
  void set_name(const QString& name) {
    if (auto* files = findChild<QAbstractItemView*>(QStringLiteral("listView"))) files->clearSelection();
    name_->setText(name);
  }

  FileDialogOptions& options_;
  QStringList filters_;
  QComboBox* types_ = nullptr;
  QLineEdit* name_ = nullptr;
  QCheckBox* append_ = nullptr;
  std::optional<QString> name_before_;  // the name before a choice in the list
  int remembered_;                      // 1-based
};

}  // namespace

const char* show_save_dialog(const char* title, const char* folder, const char* name, FileDialogOptions& options) {
  if (!QCoreApplication::instance() || ending()) return nullptr;
  const bool save = name != nullptr;
  keep_dialog_history_private();
  DocumentFileDialog dialog(dialog_owner(), text_of(title), options, save);
  start_in_folder(dialog, text_of(folder));
  if (save) dialog.selectFile(text_of(name));
  pellucor::before_waiting();
  const bool chosen = dialog.exec() == QDialog::Accepted;
  if (QCheckBox* box = dialog.append_box()) options.append_extension = box->isChecked();
  const int type = dialog.current_type();
  if (type >= 0 && type < options.count) options.type_index = type;
  if (!chosen) {
    options.open_copy = false;
    return nullptr;
  }
  QStringList paths;
  for (const QString& path : dialog.selectedFiles())
    if (!path.isEmpty()) paths << path;
  if (save && paths.size() > 1) paths = paths.mid(0, 1);
  if (paths.isEmpty()) return nullptr;
  return return_host_text(paths.join(QChar(0x1F)));
}

const char* show_open_dialog(int32_t mode, const char* title, const char* start, bool spanish) {
  if (!QCoreApplication::instance() || ending()) return nullptr;
  keep_dialog_history_private();
  FilesDialog dialog(dialog_owner(), text_of(title));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  show_columns_in_language(dialog, spanish);
  new PlacesShownWhole(dialog);
  const QString from = text_of(start);
  if (mode == 2) {
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
  } else {
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const bool save = mode == 1 || mode == 4;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save        ? QFileDialog::AnyFile
                       : mode == 3 ? QFileDialog::ExistingFiles
                                   : QFileDialog::ExistingFile);
    // The caller of mode 4 never replaces a file and says so itself.
    if (mode == 4) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(
        {qt_name_filter(spanish ? QStringLiteral("Todos los archivos (*.*)") : QStringLiteral("All types (*.*)"),
                        QStringLiteral("*.*")),
         qt_name_filter(spanish ? QStringLiteral("Texto (*.txt)") : QStringLiteral("Text (*.txt)"),
                        QStringLiteral("*.txt"))});
  }
  if (QFileInfo(from).isDir())
    dialog.setDirectory(from);
  else if ((mode == 1 || mode == 4) && !from.isEmpty() && from.size() < 0x40000)
    dialog.selectFile(from);
  pellucor::before_waiting();
  if (dialog.exec() != QDialog::Accepted) return nullptr;
  QStringList paths;
  for (const QString& path : dialog.selectedFiles())
    if (!path.isEmpty()) paths << path;
  if (mode != 3 && paths.size() > 1) paths = paths.mid(0, 1);
  if (paths.isEmpty()) return nullptr;
  return return_host_text(paths.join(QChar(0x1F)));
}

}  // namespace pellucor::host

#include <QSettings>

namespace pellucor::host {

void keep_dialog_history_in(const char* folder) {
  if (!folder || !*folder) return;
  // Qt's file dialog keeps its history in the user's settings of Qt
  // (QtProject.conf); in the profile, whose folder only its user may read.
  const QString path = QString::fromUtf8(folder);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path);
  dialog_history_file() = (std::filesystem::path(folder) / "QtProject.conf").string();
}

}  // namespace pellucor::host
