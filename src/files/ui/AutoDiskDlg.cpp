#include "files/ui/AutoDiskDlg.h"
#include "shared/Global.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

bool IsOpticalDisc(const QStorageInfo &s) {
  const QByteArray t = s.fileSystemType();
  return t == "iso9660" || t == "udf";
}

}  // namespace

TAutoDiskDlg::TAutoDiskDlg(TAutoDiskController &controller, const TFileTexts &texts, QWidget *parent)
    : QDialog(parent), ctl_(controller), texts_(texts) {
  setObjectName("AutoDiskDlg");
  setProperty(HelpTopicProperty, "AutoSaveTag");
  setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowStaysOnTopHint);
  Label1 = new QLabel(this);
  DriveComboBox1 = new QComboBox(this);
  // Mount points can be long paths: the list opens wide, the box stays
  // narrow so the directory tree keeps the room.
  DriveComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  DriveComboBox1->setMinimumContentsLength(10);
  DirectoryListBox1 = new QTreeView(this);
  dirModel_ = new QFileSystemModel(this);
  dirModel_->setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
  DirectoryListBox1->setModel(dirModel_);
  for (int c = 1; c < dirModel_->columnCount(); ++c) DirectoryListBox1->hideColumn(c);
  DirectoryListBox1->setHeaderHidden(true);
  Label2 = new QLabel(this);
  Edit1 = new QLineEdit(this);
  InfiniteTimeoutCheckBox = new QCheckBox(this);
  Label3 = new QLabel(this);
  Label4 = new QLabel(this);
  Gauge1 = new QProgressBar(this);
  Gauge1->setRange(0, 100);
  OKBtn = new QPushButton(this);
  CancelBtn = new QPushButton(this);
  CompactFiles = new QCheckBox(this);  // kept for the layout of stored settings; never shown
  CompactFiles->setVisible(false);
  CompactFiles->setChecked(false);

  auto *lists = new QHBoxLayout;
  auto *left = new QVBoxLayout;
  left->addWidget(DriveComboBox1);
  left->addStretch();
  lists->addLayout(left);
  lists->addWidget(DirectoryListBox1, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto *main = new QVBoxLayout(this);
  main->setSpacing(8);
  main->addWidget(Label1);
  main->addLayout(lists, 1);
  main->addWidget(Label2);
  main->addWidget(Edit1);
  main->addWidget(InfiniteTimeoutCheckBox);
  main->addWidget(Label3);
  main->addWidget(Label4);
  main->addWidget(Gauge1);
  main->addLayout(buttons);
  resize(400, 293);

  FillDrives();
  connect(DriveComboBox1, &QComboBox::currentIndexChanged, this, &TAutoDiskDlg::DriveComboBox1Change);
  // The directory follows the tree's current entry, whether clicked or
  // reached with the keys: the highlighted one is where the files go.
  connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex &i) {
            if (refreshing_ || !i.isValid()) return;
            // Already where the tree shows it: the refresh leaves the tree alone.
            shownDirectory_ = dirModel_->filePath(i).toStdString();
            ctl_.SetDirectory(shownDirectory_);
          });
  // The user's own scrolling or click ends the following of the target.
  connect(DirectoryListBox1->verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this] { followTarget_ = false; });
  DirectoryListBox1->viewport()->installEventFilter(this);
  // The model reads folders in the background: once the way to the target
  // is read, the target is shown again.
  connect(dirModel_, &QFileSystemModel::directoryLoaded, this, [this](const QString &path) {
    const QString target = QDir::cleanPath(QString::fromStdString(ctl_.Directory));
    if (!followTarget_ || target.isEmpty() ||
        !(target == path || target.startsWith(path.endsWith('/') ? path : path + '/')))
      return;
    const bool was = refreshing_;
    refreshing_ = true;
    ShowTargetFolder();
    refreshing_ = was;
  });
  // Its sorting moves rows after they were read: the target stays in view.
  connect(dirModel_, &QAbstractItemModel::layoutChanged, this, [this] {
    const QModelIndex current = DirectoryListBox1->currentIndex();
    if (followTarget_ && current.isValid() && current == dirModel_->index(QDir::cleanPath(QString::fromStdString(ctl_.Directory))))
      DirectoryListBox1->scrollTo(current);
  });
  connect(Edit1, &QLineEdit::textEdited, this, [this](const QString &t) { ctl_.SetPrefixText(t.toStdString()); });
  connect(InfiniteTimeoutCheckBox, &QCheckBox::toggled, this, [this](bool on) {
    if (!refreshing_) ctl_.InfiniteTimeout = on;
  });
  connect(OKBtn, &QPushButton::clicked, this, [this] { ctl_.Start(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { ctl_.Cancel(); });
  ctl_.OnChanged = [this] { Refresh(); };
  FillCaptions();
}

void TAutoDiskDlg::FillDrives() {
  DriveComboBox1->clear();
  for (const QStorageInfo &s : QStorageInfo::mountedVolumes())
    if (s.isValid() && !IsOpticalDisc(s)) DriveComboBox1->addItem(s.rootPath());
}

QString TAutoDiskDlg::T(std::string_view languageText) const {
  return QString::fromUtf8(languageText.data(), qsizetype(languageText.size()));
}

void TAutoDiskDlg::FillCaptions() {
  if (!FontFamily.isEmpty()) {
    QFont f = font();
    f.setFamily(FontFamily);
    setFont(f);
  }
  Label1->setText(T(texts_.AutoDiskTitle));
  Label2->setText(T(texts_.AutoDiskPrefixLabel));
  OKBtn->setText(T(texts_.StartButton));
  InfiniteTimeoutCheckBox->setText(T(texts_.TimeOutInfinite));
  CompactFiles->setText("Compact files");
  Refresh();
}

// "Writing file: " and the name, or " ..." and its last 26 characters.
QString TAutoDiskDlg::WritingLabel() const {
  if (ctl_.WritingText.empty()) return {};
  const QString name = QString::fromStdString(ctl_.WritingName);
  if (name.size() < 26) return T(texts_.WritingFile) + name;
  return T(texts_.WritingFile) + T(texts_.Ellipsis) + name.right(26);
}

void TAutoDiskDlg::DriveComboBox1Change(int index) {
  if (refreshing_ || index < 0) return;
  const QStorageInfo s(DriveComboBox1->itemText(index));
  const bool usable = s.isValid() && s.isReady() && !IsOpticalDisc(s);
  OKBtn->setEnabled(usable);
  if (usable) ctl_.SetDirectory(s.rootPath().toStdString());
  ctl_.UpdateGauge();
}

void TAutoDiskDlg::Refresh() {
  refreshing_ = true;
  setWindowTitle(T(ctl_.Caption));
  const bool running = ctl_.Active;
  OKBtn->setVisible(!running);
  DriveComboBox1->setEnabled(!running);
  DirectoryListBox1->setEnabled(!running);
  Edit1->setEnabled(!running);
  InfiniteTimeoutCheckBox->setEnabled(!running);
  InfiniteTimeoutCheckBox->setVisible(ctl_.InfiniteTimeoutVisible);
  InfiniteTimeoutCheckBox->setChecked(ctl_.InfiniteTimeout);
  CancelBtn->setText(T(running ? texts_.StopButton : texts_.CancelButton));
  if (Edit1->text().toStdString() != ctl_.Prefix) Edit1->setText(QString::fromStdString(ctl_.Prefix));
  Label3->setText(WritingLabel());
  Label4->setText(T(ctl_.Gauge.Text));
  Gauge1->setValue(ctl_.Gauge.Percent);
  const uint32_t c = ctl_.Gauge.Color;  // TColor 0x00BBGGRR
  Gauge1->setStyleSheet(QString("QProgressBar::chunk { background: rgb(%1,%2,%3); }")
                            .arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF));
  if (!ctl_.Directory.empty() && ctl_.Directory != shownDirectory_) {
    // A target set from elsewhere (the settings, the drive box) is brought
    // into view; one the tree gave is where the user left it.
    shownDirectory_ = ctl_.Directory;
    followTarget_ = true;
    // The drive's root is the tree's top entry, so that it too can be the
    // folder shown as the target.
    const QModelIndex drive = dirModel_->setRootPath(QStorageInfo(QString::fromStdString(ctl_.Directory)).rootPath());
    DirectoryListBox1->setRootIndex(drive.parent());
    ShowTargetFolder();
    const int d = DriveComboBox1->findText(QStorageInfo(QString::fromStdString(ctl_.Directory)).rootPath());
    if (d >= 0) DriveComboBox1->setCurrentIndex(d);
  }
  const bool onTop = ctl_.StayOnTop;
  if (onTop != bool(windowFlags() & Qt::WindowStaysOnTopHint)) {
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (ctl_.Visible) show();
  }
  if (!ctl_.Visible && isVisible()) hide();
  refreshing_ = false;
}

void TAutoDiskDlg::ShowTargetFolder() {
  // The folder the files go to, open and highlighted with the way to it.
  // The settings keep directories with a closing '/', the model's paths have none.
  const QModelIndex target = dirModel_->index(QDir::cleanPath(QString::fromStdString(ctl_.Directory)));
  if (!target.isValid()) return;
  for (QModelIndex p = target.parent(); p.isValid(); p = p.parent()) DirectoryListBox1->expand(p);
  DirectoryListBox1->expand(target);
  DirectoryListBox1->setCurrentIndex(target);
  DirectoryListBox1->scrollTo(target);
}

bool TAutoDiskDlg::eventFilter(QObject *watched, QEvent *e) {
  if (watched == DirectoryListBox1->viewport() &&
      (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::Wheel))
    followTarget_ = false;
  return QDialog::eventFilter(watched, e);
}

void TAutoDiskDlg::showEvent(QShowEvent *e) {
  // Each opening shows the target afresh.
  shownDirectory_.clear();
  QDialog::showEvent(e);
  // Activated first: a refresh while the controller still counts the dialog
  // as hidden would hide it again, leaving an invisible modal dialog.
  ctl_.Activate();
  FillCaptions();
}

void TAutoDiskDlg::reject() {
  // Escape or the close box before a run: as Cancel, so the measurements go
  // on in the mode they had. A running run goes on; reopening shows Stop.
  if (!ctl_.Active) ctl_.Cancel();
  QDialog::reject();
}

void TAutoDiskDlg::keyPressEvent(QKeyEvent *e) {
  if (e->key() == Qt::Key_Space) {
    ctl_.SpaceKey();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TAutoDiskDlg::closeEvent(QCloseEvent *e) { QDialog::closeEvent(e); }
