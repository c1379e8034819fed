#include "files/ui/SaveImageDlg.h"
#include "files/FileTexts.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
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
#include <QTreeView>
#include <QVBoxLayout>

#include "shared/Global.h"

TSaveImageDlg::TSaveImageDlg(int kind, const TSaveImageTexts &texts, const QString &directory, QWidget *parent)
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
  dirs_ = new QFileSystemModel(this);
  dirs_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  dirs_->setRootPath(QStringLiteral("/"));
  DirectoryListBox1 = new QTreeView(this);
  DirectoryListBox1->setModel(dirs_);
  for (int c = 1; c < dirs_->columnCount(); ++c) DirectoryListBox1->hideColumn(c);
  DirectoryListBox1->header()->hide();
  // Opened at the target folder, the way down to it and its own folders unfolded.
  start_ = QDir(directory.isEmpty() ? QDir::currentPath() : directory).absolutePath();
  const QModelIndex target = dirs_->index(start_);
  for (QModelIndex p = target; p.isValid(); p = p.parent()) DirectoryListBox1->expand(p);
  DirectoryListBox1->setCurrentIndex(target);
  DirectoryListBox1->scrollTo(target, QAbstractItemView::PositionAtCenter);
  // The model reads folders in the background: each folder on the way down
  // is unfolded again once read, and the target kept in view.
  connect(dirs_, &QFileSystemModel::directoryLoaded, this, [this](const QString &path) {
    if (path != start_ && !start_.startsWith(path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/'))) return;
    DirectoryListBox1->expand(dirs_->index(path));
    // The rows of a folder just read are laid out after this signal.
    QTimer::singleShot(50, this, [this] { ShowTarget(); });
  });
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
  ConfirmOverwrite = [this](const QString &) {
    return QMessageBox::question(this, windowTitle(), texts_.Overwrite, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };
  ShowError = [this](const QString &message) { QMessageBox::critical(this, QString(), message); };
  for (auto *bg : {typeGroup_, colourGroup_, formatGroup_})
    connect(bg, &QButtonGroup::idClicked, this, [this] {
      UpdateTexts();
      FillFiles();
      CheckFileName();
    });
  connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    FillFiles();
    CheckFileName();
  });
  connect(FileListBox1, &QListWidget::currentTextChanged, this, [this](const QString &t) {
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

void TSaveImageDlg::ShowTarget() {
  if (DirectoryListBox1->currentIndex() == dirs_->index(start_))
    DirectoryListBox1->scrollTo(DirectoryListBox1->currentIndex(), QAbstractItemView::PositionAtCenter);
}

void TSaveImageDlg::UpdateTexts() {
  Description1->setText(texts_.TypeDescriptions[size_t(std::max(0, typeGroup_->checkedId()))]);
  Description2->setText(texts_.ColourDescriptions[size_t(std::max(0, colourGroup_->checkedId()))]);
  Description3->setText(texts_.FormatDescriptions[size_t(std::max(0, formatGroup_->checkedId()))]);
}

void TSaveImageDlg::FillFiles() {
  static const char *const masks[] = {"*.gif", "*.bmp", "*.jpg"};
  FileListBox1->clear();
  const QDir dir(Directory());
  FileListBox1->addItems(dir.entryList({QString::fromLatin1(masks[std::max(0, formatGroup_->checkedId())])}, QDir::Files));
}

int TSaveImageDlg::SizeCode() const {
  static const int codes[] = {0, 3, 2, 1};
  return codes[std::clamp(typeGroup_->checkedId(), 0, 3)];
}

bool TSaveImageDlg::Colour() const { return colourGroup_->checkedId() != 1; }

TImageFileType TSaveImageDlg::FileType() const {
  const int id = formatGroup_->checkedId();
  return id == 1 ? TImageFileType::Bmp : id == 2 ? TImageFileType::Jpeg : TImageFileType::Gif;
}

QString TSaveImageDlg::Directory() const {
  const QModelIndex i = DirectoryListBox1->currentIndex();
  return i.isValid() ? dirs_->filePath(i) : start_;
}

QString TSaveImageDlg::FileName() const {
  const QString typed = Edit1->text();
  // A name with a folder in it is taken as typed (relative to the folder shown).
  if (typed.contains(QLatin1Char('/')))
    return WithImageExtension(QDir::cleanPath(QDir(Directory()).absoluteFilePath(typed)), FileType());
  QString dir = Directory();
  while (dir.size() > 1 && dir.endsWith(QLatin1Char('/'))) dir.chop(1);
  return WithImageExtension(dir + QLatin1Char('/') + typed, FileType());
}

bool TSaveImageDlg::CheckFileName() {
  const QString typed = Edit1->text();
  bool ok = !Directory().isEmpty();
  if (typed.contains(QLatin1Char('/'))) {
    // The last part must be a valid name and its folder must be there.
    const QFileInfo f(QDir(Directory()).absoluteFilePath(typed));
    ok = ok && !typed.endsWith(QLatin1Char('/')) && ValidImageFileName(f.fileName()) && f.dir().exists();
  } else {
    ok = ok && ValidImageFileName(typed);
  }
  OKBtn->setEnabled(ok);
  return ok;
}

void TSaveImageDlg::OKBtnClick() {
  if (!CheckFileName()) return;
  const QString name = FileName();
  // A folder of that name is never replaced: said at once, not after asking whether to.
  if (QFileInfo(name).isDir()) {
    if (ShowError)
      ShowError(texts_.WriteError.arg(name, QString::fromStdString(SystemFaultShown(EISDIR, DefaultFileTexts()))));
    return;
  }
  if (!QFileInfo::exists(name) || (ConfirmOverwrite && ConfirmOverwrite(name))) accept();
}
