/*
 * Asks what kind of image to save, in which colours and format, and under which name. A click in a
 * button group or on a folder refreshes the file list and checks the name again, and typing checks
 * it too; CheckFileName alone decides whether OK is enabled. The caller reads the choice through
 * SizeCode, Colour, FileType and FileName. Names are kept as the file system's bytes beside the
 * text shown, so a file whose name does not convert cleanly can still be picked and written.
 */
#include "files/ui/SaveImageDlg.h"
#include "files/FileTexts.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/FolderTree.h"
#include "shared/FolderListing.h"
#include "shared/Global.h"

#include <unistd.h>

TSaveImageDlg::TSaveImageDlg(int kind, const TSaveImageTexts &texts, const std::string &directory, QWidget *parent)
    : QDialog(parent), texts_(texts) {
  setObjectName(QStringLiteral("SaveImageDlg"));
  setProperty(HelpTopicProperty, "PrintTag");
  setWindowTitle(StripAmpersands(texts.Caption));
  resize(694, 384);
  QFont small = font();
  if (!texts.FontName.isEmpty()) small.setFamily(texts.FontName);
  small.setPointSize(ScaledFontSizes[8]);
  setFont(small);
  auto *grid = new QGridLayout(this);
  TitleLabel = new QLabel(texts.Title, this);
  QFont big = small;
  big.setPointSize(ScaledFontSizes[14]);
  TitleLabel->setFont(big);
  TitleLabel->setAlignment(Qt::AlignHCenter);
  grid->addWidget(TitleLabel, 0, 0, 1, 3);
  // Builds one group of radio buttons and ticks the first. The button ids are the positions from
  // 0, and the rest of the dialog uses them as indexes into the descriptions, the file masks and
  // the size codes, so the order of the texts matters.
  auto group = [this](const QString &caption, QButtonGroup *&bg, auto &items, const auto &names, int count) {
    auto *box = new QGroupBox(caption, this);
    auto *v = new QVBoxLayout(box);
    bg = new QButtonGroup(box);
    for (int i = 0; i < count; ++i) {
      items[size_t(i)] = new QRadioButton(names[size_t(i)], box);
      bg->addButton(items[size_t(i)], i);
      v->addWidget(items[size_t(i)]);
    }
    items[0]->setChecked(true);
    return box;
  };
  // The voltmeter has no page: only the screen copy.
  ImageType = group(texts.TypeCaption, typeGroup_, TypeItems, texts.Types, kind == 2 ? 1 : 4);
  ColorBW = group(texts.ColourCaption, colourGroup_, ColourItems, texts.Colours, 2);
  ImageFileType = group(texts.FormatCaption, formatGroup_, FormatItems, texts.Formats, 3);
  Description1 = new QLabel(this);
  Description2 = new QLabel(this);
  Description3 = new QLabel(this);
  int row = 1;
  for (auto [box, d] : {std::pair{ImageType, Description1}, {ColorBW, Description2}, {ImageFileType, Description3}}) {
    d->setWordWrap(true);
    d->setFixedWidth(240);
    // Never narrower than its choices: some languages' captions are long.
    box->setMinimumWidth(std::max(250, box->sizeHint().width()));
    grid->addWidget(box, row, 0);
    grid->addWidget(d, row++, 1);
  }
  auto *files = new QVBoxLayout;
  DirectoryListBox1 = new TFolderTree(this);
  DirectoryListBox1->SetRoot("/");
  // Opened at the target folder, the way down to it and its own folders unfolded.
  start_ = directory;
  // An empty or relative folder is taken from the working directory. getcwd with a null buffer
  // allocates the result, so it is freed here; if it fails, "/" stands in and free receives a null
  // pointer, which does nothing.
  if (start_.empty() || start_.front() != '/') {
    char *cwd = getcwd(nullptr, 0);
    start_ = JoinFileName(cwd ? cwd : "/", start_);
    free(cwd);
  }
  start_ = CleanFolder(start_);
  DirectoryListBox1->ShowFolder(start_);
  FileListBox1 = new QListWidget(this);
  Edit1 = new QLineEdit(QStringLiteral("*.gif"), this);
  files->addWidget(DirectoryListBox1);
  files->addWidget(FileListBox1);
  files->addWidget(Edit1);
  grid->addLayout(files, 1, 2, 3, 1);
  auto *buttons = new QHBoxLayout;
  OKBtn = new QPushButton(texts.Continue, this);
  CancelBtn = new QPushButton(texts.Cancel, this);
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  grid->addLayout(buttons, 4, 0, 1, 3);
  // These message boxes are the defaults for the two hooks. OKBtnClick takes an empty
  // ConfirmOverwrite as a no.
  ConfirmOverwrite = [this](const QString &) {
    return QMessageBox::question(this, windowTitle(), texts_.Overwrite, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };
  ShowError = [this](const QString &message) { QMessageBox::critical(this, QString(), message); };
  // The groups were ticked before this connection, and idClicked reports only clicks, so the
  // constructor makes the same three calls itself at its end.
  for (auto *bg : {typeGroup_, colourGroup_, formatGroup_})
    connect(bg, &QButtonGroup::idClicked, this, [this] {
      UpdateTexts();
      FillFiles();
      CheckFileName();
    });
  DirectoryListBox1->OnFolderChosen = [this](const std::string &) {
    FillFiles();
    CheckFileName();
  };
  connect(FileListBox1, &QListWidget::currentTextChanged, this, [this](const QString &t) {
    // Clearing the list can report an empty text, which must not wipe the name the user typed.
    if (!t.isEmpty()) Edit1->setText(t);
  });
  connect(Edit1, &QLineEdit::textChanged, this, [this] { CheckFileName(); });
  connect(OKBtn, &QPushButton::clicked, this, &TSaveImageDlg::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  UpdateTexts();
  FillFiles();
  CheckFileName();
}

void TSaveImageDlg::showEvent(QShowEvent *e) {
  QDialog::showEvent(e);
  // Scrolling needs the view's final size.
  QTimer::singleShot(0, this, [this] { ShowTarget(); });
}

// Runs once the event loop is reached again after showing. If another folder has been chosen by
// then, the tree is left where it is.
void TSaveImageDlg::ShowTarget() {
  if (DirectoryListBox1->CurrentFolder() == start_)
    DirectoryListBox1->scrollTo(DirectoryListBox1->currentIndex(), QAbstractItemView::PositionAtCenter);
}

void TSaveImageDlg::UpdateTexts() {
  // checkedId is -1 when nothing is ticked; the first description is used then.
  Description1->setText(texts_.TypeDescriptions[size_t(std::max(0, typeGroup_->checkedId()))]);
  Description2->setText(texts_.ColourDescriptions[size_t(std::max(0, colourGroup_->checkedId()))]);
  Description3->setText(texts_.FormatDescriptions[size_t(std::max(0, formatGroup_->checkedId()))]);
}

void TSaveImageDlg::FillFiles() {
  // In the order of the format buttons, whose id picks the mask.
  static const char *const masks[] = {"*.gif", "*.bmp", "*.jpg"};
  FileListBox1->clear();
  std::vector<TFolderEntry> entries;
  ListFolder(Directory(), entries);
  for (const TFolderEntry &e : entries) {
    if (e.Folder || !MatchesFilePatterns(e.Name, masks[std::max(0, formatGroup_->checkedId())])) continue;
    auto *item = new QListWidgetItem(ShownFileName(e.Name), FileListBox1);
    // The item's text is only for display and may differ from the real name; NameBytes takes the
    // bytes from here.
    item->setData(Qt::UserRole, QByteArray::fromStdString(e.Name));
  }
}

int TSaveImageDlg::SizeCode() const {
  static const int codes[] = {0, 3, 2, 1};
  // The codes do not follow the button order: button 1 gives 3 and button 3 gives 1. No ticked
  // button counts as button 0.
  return codes[std::clamp(typeGroup_->checkedId(), 0, 3)];
}

bool TSaveImageDlg::Colour() const { return colourGroup_->checkedId() != 1; }

TImageFileType TSaveImageDlg::FileType() const {
  const int id = formatGroup_->checkedId();
  return id == 1 ? TImageFileType::Bmp : id == 2 ? TImageFileType::Jpeg : TImageFileType::Gif;
}

std::string TSaveImageDlg::Directory() const {
  const std::string current = DirectoryListBox1->CurrentFolder();
  // Without a current folder in the tree, the folder the dialog was opened with is used.
  return current.empty() ? start_ : current;
}

// The name field's text, or the bytes of the listed file it shows.
std::string TSaveImageDlg::NameBytes() const {
  const QString typed = Edit1->text();
  // The bytes count only while the field still shows the selected file's name; after any edit the
  // typed text is used.
  if (const QListWidgetItem *item = FileListBox1->currentItem(); item && item->text() == typed)
    return item->data(Qt::UserRole).toByteArray().toStdString();
  return typed.toStdString();
}

namespace {

// The chosen type's extension in place of the name's own, by its bytes.
std::string WithImageExtensionBytes(const std::string &name, TImageFileType type) {
  const char *ext = type == TImageFileType::Bmp ? ".bmp" : type == TImageFileType::Jpeg ? ".jpg" : ".gif";
  const size_t slash = name.rfind('/');
  const size_t dot = name.rfind('.');
  // The dot must come after the last slash and have something behind it. "shot.tif" becomes
  // "shot.gif" for GIF, while "/a.b/shot" has its dot in the folder and becomes "/a.b/shot.gif".
  const bool suffix = dot != std::string::npos && (slash == std::string::npos || dot > slash) && dot + 1 < name.size();
  return (suffix ? name.substr(0, dot) : name) + ext;
}

// "a/./b/../c" as "a/c", by bytes; the way is not followed on the disk.
std::string CleanPath(const std::string &path) {
  std::vector<std::string> parts;
  size_t i = 0;
  // The bound includes the size itself, so a path ending in a slash makes one more pass with an
  // empty part, which is skipped.
  while (i <= path.size()) {
    const size_t end = std::min(path.find('/', i), path.size());
    const std::string part = path.substr(i, end - i);
    if (part == "..") {
      // At the root there is nothing left to remove, so "/a/../../b" gives "/b".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = end + 1;
  }
  std::string out;
  // The result always starts with a slash, so callers join a relative name to its folder first.
  for (const std::string &p : parts) out += '/' + p;
  return out.empty() ? "/" : out;
}

}  // namespace

std::string TSaveImageDlg::FileName() const {
  const std::string typed = NameBytes();
  // A name with a folder in it is taken as typed (relative to the folder shown).
  if (typed.find('/') != std::string::npos)
    return WithImageExtensionBytes(CleanPath(JoinFileName(Directory(), typed)), FileType());
  return WithImageExtensionBytes(JoinFileName(Directory(), typed), FileType());
}

// Sets the OK button and also returns the result. For "sub/shot" typed in /home/u, the name "shot"
// must be valid and the folder /home/u/sub must exist.
bool TSaveImageDlg::CheckFileName() {
  const QString typed = Edit1->text();
  bool ok = !Directory().empty();
  if (typed.contains(QLatin1Char('/'))) {
    // The last part must be a valid name and its folder must be there.
    const std::string path = CleanPath(JoinFileName(Directory(), NameBytes()));
    ok = ok && !typed.endsWith(QLatin1Char('/')) && ValidImageFileName(typed.section(QLatin1Char('/'), -1)) &&
         IsFolder(ParentFolder(path));
  } else {
    ok = ok && ValidImageFileName(typed);
  }
  OKBtn->setEnabled(ok);
  return ok;
}

void TSaveImageDlg::OKBtnClick() {
  // The disk may have changed since the last keystroke, so the name is checked again.
  if (!CheckFileName()) return;
  const std::string name = FileName();
  const QString shown = ShownFileName(name);
  // A folder of that name is never replaced: said at once, not after asking whether to.
  if (IsFolder(name)) {
    if (ShowError)
      ShowError(texts_.WriteError.arg(shown, QString::fromStdString(SystemFaultShown(EISDIR, DefaultFileTexts()))));
    // The dialog stays open so that another name can be given.
    return;
  }
  // A new name is accepted at once; an existing file needs a yes, and a no leaves the dialog open.
  if (!IsFile(name) || (ConfirmOverwrite && ConfirmOverwrite(shown))) accept();
}
