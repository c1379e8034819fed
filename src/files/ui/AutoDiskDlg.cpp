#include "files/ui/AutoDiskDlg.h"
#include "shared/Global.h"
#include "controls/FolderTree.h"
#include "shared/FolderListing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QPushButton>
#include <QStorageInfo>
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
  DirectoryListBox1 = new TFolderTree(this);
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
  DirectoryListBox1->OnFolderChosen = [this](const std::string &folder) {
    if (refreshing_ || folder.empty()) return;
    // Already where the tree shows it: the refresh leaves the tree alone.
    shownDirectory_ = folder;
    ctl_.SetDirectory(shownDirectory_);
  };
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
    // The drive's root is the tree's top entry, so that it too can be the
    // folder shown as the target.
    const std::string drive = MountRootOf(ctl_.Directory);
    DirectoryListBox1->SetRoot(drive);
    ShowTargetFolder();
    const int d = DriveComboBox1->findText(ShownFileName(drive));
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
  DirectoryListBox1->ShowFolder(ctl_.Directory);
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
  // Escape or the close box: as the button they stand for. Before a run it
  // cancels, so the measurements go on in the mode they had; during one it
  // is Stop, which writes the set under way whole. The box is where the run
  // shows: it never goes on without it.
  ctl_.Cancel();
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
