/*
 * Builds the dialog's widgets and keeps them in step with one folder, folder_. SetDirectory is the
 * way to change folder: it rewrites the "Look in" way and calls Fill, which lists the entries
 * passing the chosen type's patterns. A listed name is shown as text but carries its bytes in the
 * item's data, and NameBytes turns the name field back into such bytes. Opening a list entry and
 * pressing the main button both end in accept, which either moves to another folder, reports an
 * error and stays open, or stores chosen_ and closes.
 */
#include "controls/FileChooserDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>

#include <unistd.h>

#include <cstdlib>

namespace {

QString QtText(const char *context, const char *text) { return QCoreApplication::translate(context, text); }

// An item's text may have lost bytes to U+FFFD, so paths are built from this role and not from the
// text.
constexpr int kBytesRole = Qt::UserRole;
constexpr int kFolderRole = Qt::UserRole + 1;

// "Text (*.DAT *.dat)" -> "*.DAT *.dat"; a text without patterns matches all.
std::string PatternsOf(const QString &filterText) {
  // Takes the last bracket pair, and only at the end of the text: "Data (old) (*.dat)" gives
  // "*.dat". Without a match the result is an empty string.
  static const QRegularExpression inBrackets(QStringLiteral("\\(([^()]*)\\)\\s*$"));
  const QRegularExpressionMatch m = inBrackets.match(filterText);
  return m.hasMatch() ? m.captured(1).toStdString() : std::string();
}

}  // namespace

TFileChooserDialog::TFileChooserDialog(QWidget *parent, const QString &title, const std::string &folder,
                                       const QString &filter, bool save)
    : QDialog(parent), save_(save) {
  setObjectName(QStringLiteral("FileChooser"));
  setWindowTitle(title);
  lookInLabel_ = new QLabel(QtText("QFileDialog", "Look in:"), this);
  lookIn_ = new QComboBox(this);
  lookIn_->setObjectName(QStringLiteral("lookInCombo"));
  up_ = new QToolButton(this);
  up_->setObjectName(QStringLiteral("toParentButton"));
  up_->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
  up_->setToolTip(QtText("QFileDialog", "Parent Directory"));
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("listView"));
  nameLabel_ = new QLabel(QtText("QFileDialog", "File &name:"), this);
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("fileNameEdit"));
  nameLabel_->setBuddy(name_);
  typesLabel_ = new QLabel(QtText("QFileDialog", "Files of type:"), this);
  types_ = new QComboBox(this);
  types_->setObjectName(QStringLiteral("fileTypeCombo"));
  // "Text (*.DAT);;Text (*.*)" becomes two entries, each kept whole so that PatternsOf can read
  // its brackets later. A filter without entries gets a lone "*", which has no brackets and so
  // matches all.
  for (const QString &f : filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) types_->addItem(f);
  if (types_->count() == 0) types_->addItem(QStringLiteral("*"));
  ok_ = new QPushButton(save ? QtText("QFileDialog", "&Save") : QtText("QFileDialog", "&Open"), this);
  ok_->setDefault(true);
  cancel_ = new QPushButton(QtText("QPlatformTheme", "Cancel"), this);

  auto *top = new QHBoxLayout;
  top->addWidget(lookInLabel_);
  top->addWidget(lookIn_, 1);
  top->addWidget(up_);
  auto *grid = new QGridLayout(this);
  grid->addLayout(top, 0, 0, 1, 3);
  grid->addWidget(list_, 1, 0, 1, 3);
  grid->addWidget(nameLabel_, 2, 0);
  grid->addWidget(name_, 2, 1);
  grid->addWidget(ok_, 2, 2);
  grid->addWidget(typesLabel_, 3, 0);
  grid->addWidget(types_, 3, 1);
  grid->addWidget(cancel_, 3, 2);
  resize(560, 380);

  // No is the preselected answer, so a stray Return does not replace a file. Both handlers are
  // members so that a caller can put its own in their place after construction.
  ConfirmReplace = [this](const QString &text) {
    return QMessageBox::warning(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
  };
  ShowError = [this](const QString &text) { QMessageBox::warning(this, windowTitle(), text); };

  connect(up_, &QToolButton::clicked, this, [this] { SetDirectory(ParentFolder(folder_)); });
  // activated comes only from the user's choice, so the setCurrentIndex call in SetDirectory does
  // not lead back here.
  connect(lookIn_, &QComboBox::activated, this, [this](int i) {
    SetDirectory(lookIn_->itemData(i).toByteArray().toStdString());
  });
  // Connected after the types were added: the first addItem changes the current index and would
  // otherwise run Fill before folder_ is set.
  connect(types_, &QComboBox::currentIndexChanged, this, [this] { Fill(); });
  connect(list_, &QListWidget::itemActivated, this, [this] { EnterSelected(); });
  // The item is null when the list is emptied. A folder leaves the name field as it is, so walking
  // over folders does not lose a typed name.
  connect(list_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
    if (item && !item->data(kFolderRole).toBool()) name_->setText(item->text());
  });
  connect(ok_, &QPushButton::clicked, this, &TFileChooserDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  SetDirectory(folder.empty() || !IsFolder(folder) ? std::string(".") : folder);
  name_->setFocus();
}

void TFileChooserDialog::SetDirectory(const std::string &folder) {
  std::string f = folder;
  if (f.empty() || f == ".") {
    // With a null buffer getcwd allocates the result itself, hence the free, which also accepts
    // null. Where the working directory cannot be had, the root is taken.
    char *cwd = getcwd(nullptr, 0);
    f = cwd ? cwd : "/";
    free(cwd);
  }
  folder_ = CleanFolder(f);
  lookIn_->clear();
  // The way down from the root, each step by its bytes.
  std::vector<std::string> way;
  // Climbs from the folder to the root: "/home/ann" gives "/home/ann", "/home", "/". The limit of
  // 256 steps ends the loop even if neither "/" nor "." is ever met.
  for (std::string p = folder_;; p = ParentFolder(p)) {
    way.push_back(p);
    if (p == "/" || p == "." || way.size() > 256) break;
  }
  // Added in reverse, root first, so the folder itself is the last entry and is the one made
  // current below.
  for (auto it = way.rbegin(); it != way.rend(); ++it)
    lookIn_->addItem(ShownFileName(*it), QByteArray::fromStdString(*it));
  lookIn_->setCurrentIndex(lookIn_->count() - 1);
  up_->setEnabled(folder_ != "/");
  Fill();
}

void TFileChooserDialog::SelectFile(const QString &name) { name_->setText(name); }

// Keeps the bytes together with the text they show as; NameBytes returns the bytes only while the
// field still equals that text.
void TFileChooserDialog::SelectFileBytes(const std::string &name) {
  proposedBytes_ = name;
  proposedText_ = ShownFileName(name);
  name_->setText(proposedText_);
}

std::string TFileChooserDialog::CurrentPatterns() const { return PatternsOf(types_->currentText()); }

// Rebuilds the list from the disk for the current folder and type. When the folder cannot be
// listed, the list stays empty and the dialog remains usable.
void TFileChooserDialog::Fill() {
  list_->clear();
  std::string why;
  if (!ListFolder(folder_, entries_, &why)) return;
  const std::string patterns = CurrentPatterns();
  for (const TFolderEntry &e : entries_) {
    // Folders skip the pattern test, otherwise a filter such as "*.dat" would hide the way to the
    // files.
    if (!e.Folder && !MatchesFilePatterns(e.Name, patterns)) continue;
    auto *item = new QListWidgetItem(
        style()->standardIcon(e.Folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon), ShownFileName(e.Name), list_);
    item->setData(kBytesRole, QByteArray::fromStdString(e.Name));
    item->setData(kFolderRole, e.Folder);
  }
}

void TFileChooserDialog::EnterSelected() {
  QListWidgetItem *item = list_->currentItem();
  if (!item) return;
  if (item->data(kFolderRole).toBool()) {
    // The path is built from the item before the call, because SetDirectory clears the list and
    // deletes the item.
    SetDirectory(JoinFileName(folder_, item->data(kBytesRole).toByteArray().toStdString()));
    return;
  }
  accept();
}

// The name field's text, or the bytes of the listed file it shows: a typed
// name is UTF-8, a listed one is what the disk holds.
std::string TFileChooserDialog::NameBytes() const {
  const QString typed = name_->text();
  // Tried in order: the proposed name, the current item, any listed item with the same text, then
  // the typed text as UTF-8.
  if (!proposedBytes_.empty() && typed == proposedText_) return proposedBytes_;
  // The current item comes before the search below because two names differing only in invalid
  // bytes can show the same text; the selection tells which one is meant.
  if (QListWidgetItem *item = list_->currentItem())
    if (item->text() == typed) return item->data(kBytesRole).toByteArray().toStdString();
  // A text holding U+FFFD is not looked up here, as it could stand for several files and the first
  // match might be the wrong one.
  for (int i = 0; i < list_->count(); ++i)
    if (list_->item(i)->text() == typed && !typed.contains(QChar::ReplacementCharacter))
      return list_->item(i)->data(kBytesRole).toByteArray().toStdString();
  return typed.toStdString();
}

void TFileChooserDialog::accept() {
  std::string name = NameBytes();
  if (name.empty()) {
    // Return on a listed folder opens it.
    if (QListWidgetItem *item = list_->currentItem(); item && item->data(kFolderRole).toBool()) EnterSelected();
    return;
  }
  std::string path = JoinFileName(folder_, name);
  // A name that is a folder is entered, not chosen. The field is cleared first, so that the next
  // accept does not apply the same name inside the new folder.
  if (IsFolder(path)) {
    name_->clear();
    SetDirectory(path);
    return;
  }
  const QString shown = ShownFileName(path);
  if (!save_) {
    if (!IsFile(path)) {
      ShowError(QtText("QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.").arg(shown));
      return;
    }
  } else {
    // Only the last part of the path is searched for a dot. With the suffix "dat", "/a.b/run"
    // becomes "/a.b/run.dat", while "/a.b/run.txt" stays as it is.
    const std::string base = path.substr(path.rfind('/') + 1);
    if (!defaultSuffix_.isEmpty() && base.find('.') == std::string::npos) {
      path += '.' + defaultSuffix_.toStdString();
    }
    if (!IsFolder(ParentFolder(path))) {
      ShowError(QtText("QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.")
                    .arg(ShownFileName(ParentFolder(path))));
      return;
    }
    // Tested again because the suffix may have changed the path: "run" need not be a folder where
    // "run.dat" is one.
    if (IsFolder(path)) {
      SetDirectory(path);
      return;
    }
    // Asks about the final path, suffix included. A refusal returns with the dialog still open and
    // the name in place.
    if (IsFile(path) &&
        !ConfirmReplace(QtText("QFileDialog", "%1 already exists.\nDo you want to replace it?").arg(ShownFileName(path))))
      return;
  }
  chosen_ = path;
  QDialog::accept();
}
