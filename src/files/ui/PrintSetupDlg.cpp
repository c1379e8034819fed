/*
 * Lets the user choose a queue or a PDF file with its paper, orientation, colour and copies, and
 * hands the choice back as a new setup. Fill loads the lists and ends in ChoiceChanged, which also
 * runs whenever another entry is selected. For a queue whose details are not at hand it calls
 * AskDetails, and the answer comes back later. ShowDetails then rebuilds the paper list and
 * UpdateButtons decides whether OK can be pressed. The setup passed in is copied and stays
 * unchanged; Result builds the new one from the copy and the controls.
 */
#include "files/ui/PrintSetupDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QAbstractItemView>
#include <QVBoxLayout>
#include <algorithm>

#include "shared/FolderListing.h"
#include "shared/Global.h"

TPrintSetupDlg::TPrintSetupDlg(const TPrintSetupTexts &texts, QWidget *parent) : QDialog(parent), texts_(texts) {
  setObjectName(QStringLiteral("PrintSetupDlg"));
  setProperty(HelpTopicProperty, "PrintTag");
  setWindowTitle(texts.Caption);
  if (!texts.FontName.isEmpty()) {
    QFont f = font();
    f.setFamily(texts.FontName);
    setFont(f);
  }
  PrinterBox = new QComboBox(this);
  // A queue's name may be long: the box does not grow with it (the set-up
  // fits a screen of 800 x 600), its list shows the names whole.
  PrinterBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  PrinterBox->setMinimumContentsLength(28);
  FileEdit = new QLineEdit(this);
  BrowseBtn = new QPushButton(QStringLiteral("..."), this);
  PaperBox = new QComboBox(this);
  PaperBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  PaperBox->setMinimumContentsLength(28);
  PortraitBtn = new QRadioButton(texts.Portrait, this);
  LandscapeBtn = new QRadioButton(texts.Landscape, this);
  ColourBox = new QCheckBox(texts.Colour, this);
  CopiesBox = new QSpinBox(this);
  CopiesBox->setRange(1, 999);
  StatusLabel = new QLabel(this);
  StatusLabel->setWordWrap(true);
  OrientationNote = new QLabel(texts.LandscapeOnly, this);
  OrientationNote->setWordWrap(true);
  OrientationNote->setObjectName(QStringLiteral("OrientationNote"));
  OrientationNote->hide();
  OKBtn = new QPushButton(texts.Ok, this);
  CancelBtn = new QPushButton(texts.Cancel, this);
  OKBtn->setDefault(true);

  auto *form = new QFormLayout;
  form->addRow(texts.Printer, PrinterBox);
  auto *fileRow = new QHBoxLayout;
  fileRow->addWidget(FileEdit, 1);
  fileRow->addWidget(BrowseBtn);
  form->addRow(texts.File, fileRow);
  form->addRow(texts.Paper, PaperBox);
  auto *turn = new QHBoxLayout;
  turn->addWidget(PortraitBtn);
  turn->addWidget(LandscapeBtn);
  turn->addStretch();
  form->addRow(texts.Orientation, turn);
  form->addRow(QString(), OrientationNote);
  form->addRow(QString(), ColourBox);
  form->addRow(texts.Copies, CopiesBox);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto *v = new QVBoxLayout(this);
  v->addLayout(form);
  v->addWidget(StatusLabel);
  v->addStretch();
  v->addLayout(buttons);
  resize(480, 300);

  connect(PrinterBox, &QComboBox::currentIndexChanged, this, [this] { ChoiceChanged(); });
  connect(FileEdit, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  // Only what the user picks counts as chosen; a list filled anew is not.
  connect(PaperBox, &QComboBox::activated, this, [this] {
    // The two kinds of list carry different data: a file's papers hold a page size id as an int, a
    // queue's hold the service's name as a string. An int is turned into its key, such as "A4", so
    // that picked_ is always text.
    const QVariant d = PaperBox->currentData();
    picked_ = d.typeId() == QMetaType::Int ? QPageSize(QPageSize::PageSizeId(d.toInt())).key().toStdString() : d.toString().toStdString();
  });
  connect(BrowseBtn, &QPushButton::clicked, this, [this] {
    if (!ChooseFile) return;
    const std::string name = ChooseFile(FileNamed());
    if (!name.empty()) ShowFile(name);
  });
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Fill adds the file entry right after the queues, so its index equals their number: 3 with three
// queues, 0 with none.
int TPrintSetupDlg::FileEntry() const { return int(queues_.size()); }

// The bytes are stored before the text is set, because FileNamed compares the two to see whether
// the user has edited the name.
void TPrintSetupDlg::ShowFile(const std::string &file) {
  fileBytes_ = file;
  FileEdit->setText(ShownFileName(file));
}

std::string TPrintSetupDlg::FileNamed() const {
  const QString typed = FileEdit->text().trimmed();
  // Both sides are trimmed, so a name that itself begins or ends with a space still matches and
  // gives back its exact bytes.
  return typed == ShownFileName(fileBytes_).trimmed() ? fileBytes_ : typed.toStdString();
}

// Only the buttons change here. setup_ keeps the user's orientation, which is how switching this
// off can restore it. Fill calls this again with the stored flag, so it may be called before or
// after Fill.
void TPrintSetupDlg::SetLandscapeOnly(bool on) {
  landscapeOnly_ = on;
  PortraitBtn->setEnabled(!on);
  LandscapeBtn->setEnabled(!on);
  OrientationNote->setVisible(on);
  if (on) LandscapeBtn->setChecked(true);
  else {
    PortraitBtn->setChecked(setup_.Layout.orientation() == QPageLayout::Portrait);
    LandscapeBtn->setChecked(setup_.Layout.orientation() == QPageLayout::Landscape);
  }
}

void TPrintSetupDlg::Fill(const std::vector<TPrinterDetails> &queues, const TPrintSetup &setup,
                          const std::optional<TPrinterDetails> &details) {
  // Clearing and filling the box changes its current index, and each change would reach
  // ChoiceChanged and could ask the service about a queue nobody chose.
  filling_ = true;
  queues_ = queues;
  setup_ = setup;
  // Details of another queue are dropped; ChoiceChanged then asks about the right one.
  details_ = details && details->Name == setup.Queue ? details : std::nullopt;
  PrinterBox->clear();
  int at = -1;
  for (size_t i = 0; i < queues_.size(); ++i) {
    PrinterBox->addItem(QString::fromStdString(PrinterListEntry(queues_[i].Name, queues_[i].DeviceUri, texts_.On.toStdString())));
    if (queues_[i].Name == setup.Queue) at = int(i);
  }
  PrinterBox->addItem(texts_.ToFile);
  for (int i = 0; i < PrinterBox->count(); ++i) PrinterBox->setItemData(i, PrinterBox->itemText(i), Qt::ToolTipRole);
  // The list opens as wide as its longest entry needs, within a small screen.
  PrinterBox->view()->setMinimumWidth(std::min(PrinterBox->view()->sizeHintForColumn(0) + 24, 760));
  ShowFile(setup.File);
  picked_.clear();
  SetLandscapeOnly(landscapeOnly_);
  ColourBox->setChecked(setup.Colour);
  CopiesBox->setValue(std::clamp(setup.Copies, 1, CopiesBox->maximum()));
  // A queue that is no longer listed gives way to the first entry. With no queues at all, that
  // entry is the file.
  PrinterBox->setCurrentIndex(setup.ToFile() || at < 0 ? (setup.ToFile() ? FileEntry() : 0) : at);
  filling_ = false;
  // The index change above was ignored while filling_ was set, so the choice is handled here once.
  ChoiceChanged();
}

void TPrintSetupDlg::ChoiceChanged() {
  if (filling_) return;
  const int i = PrinterBox->currentIndex();
  StatusLabel->clear();
  if (i < 0 || i >= FileEntry()) {
    // With asked_ empty, an answer still on its way for an earlier queue is ignored.
    asked_.clear();
    details_.reset();
    ShowDetails();
    return;
  }
  const std::string queue = queues_[size_t(i)].Name;
  if (details_ && details_->Name == queue) {
    asked_.clear();
    ShowDetails();
    return;
  }
  // Until the service has told of the queue, nothing of it can be chosen.
  details_.reset();
  // This is set before the call, so an answer that comes back at once is still recognised.
  asked_ = queue;
  ShowDetails();
  if (!AskDetails) return;
  QPointer<TPrintSetupDlg> alive(this);
  AskDetails(queue, [this, alive, queue](std::optional<TPrinterDetailsAnswer> d) {
    // The dialog may be gone by now, or the user may have moved on. If A and then B were chosen
    // before A answered, asked_ is "B" and A's answer is dropped.
    if (!alive || asked_ != queue) return;
    asked_.clear();
    // After silence or a refusal details_ stays empty, so OK remains disabled while the status
    // line gives the reason.
    if (!d || !d->Answered) StatusLabel->setText(texts_.Silent);
    else if (!d->Refused.empty()) StatusLabel->setText(texts_.Refused.arg(QString::fromStdString(d->Refused)));
    else details_ = d->Details;
    ShowDetails();
  });
}

// Rebuilds the paper list for the current entry. While a queue's details are awaited the list
// stays empty.
void TPrintSetupDlg::ShowDetails() {
  const bool file = PrinterBox->currentIndex() >= FileEntry();
  FileEdit->setEnabled(file);
  BrowseBtn->setEnabled(file);
  // The current paper, by the service's name or the page size's.
  const std::string current = setup_.Media.empty() ? setup_.Layout.pageSize().key().toStdString() : setup_.Media;
  PaperBox->clear();
  if (file) {
    for (const QPageSize &p : FilePapers()) {
      PaperBox->addItem(PaperName(p), int(p.id()));
      // If no paper matches, the box stays on the first one, which it selects by itself when the
      // list is filled.
      if (picked_.empty() ? p.isEquivalentTo(setup_.Layout.pageSize()) : p.key().toStdString() == picked_)
        PaperBox->setCurrentIndex(PaperBox->count() - 1);
    }
  } else if (details_) {
    // What the user picked here, else the paper the setup prints on where the
    // user chose it or the queue is the setup's own, else the queue's default.
    const bool ownQueue = !setup_.ToFile() && details_->Name == setup_.Queue;
    const std::string wanted = !picked_.empty() ? picked_ : (ownQueue || setup_.PaperChosen) ? current : details_->DefaultMedia;
    // The wanted paper may be missing from this queue, and papers without a known size are
    // skipped, so even the default may have no entry. Hence the order below: the wanted paper, the
    // default, the first. With chosen -1 and fallback 2, entry 2 is selected; with both -1, entry
    // 0.
    int chosen = -1, fallback = -1;
    for (const std::string &m : details_->Media) {
      const QPageSize p = PaperOfMedia(m);
      if (!p.isValid()) continue;
      PaperBox->addItem(PaperName(m), QString::fromStdString(m));
      if (m == wanted) chosen = PaperBox->count() - 1;
      if (m == details_->DefaultMedia) fallback = PaperBox->count() - 1;
    }
    if (PaperBox->count() == 0) {
      // A queue that names no paper prints on the setup's.
      PaperBox->addItem(PaperName(setup_.Layout.pageSize()), QString());
      chosen = 0;
    }
    PaperBox->setCurrentIndex(chosen >= 0 ? chosen : std::max(fallback, 0));
    // Lowering the maximum also lowers a larger number already in the box. A limit of 0 or less is
    // not applied.
    if (details_->MaxCopies > 0) CopiesBox->setMaximum(std::min(details_->MaxCopies, 999));
  }
  ColourBox->setEnabled(file || (details_ && details_->Color));
  if (!file && details_ && !details_->Color) ColourBox->setChecked(false);
  UpdateButtons();
}

void TPrintSetupDlg::UpdateButtons() {
  const bool file = PrinterBox->currentIndex() >= FileEntry();
  // A file needs a name that is not blank; a queue needs its details, because Result takes the
  // queue from them.
  const bool known = file ? !FileEdit->text().trimmed().isEmpty() : details_.has_value();
  PaperBox->setEnabled(known || file);
  OKBtn->setEnabled(known);
}

// Starts from the setup given to Fill, so fields not set here carry over. With neither a file nor
// details, the queue and paper stay as they were, while colour and copies still come from the
// controls.
TPrintSetup TPrintSetupDlg::Result() const {
  TPrintSetup s = setup_;
  s.PaperChosen = setup_.PaperChosen || !picked_.empty();
  const bool file = PrinterBox->currentIndex() >= FileEntry();
  const QPageLayout::Orientation orientation = LandscapeBtn->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
  if (file) {
    s.File = FileNamed();
    const QPageSize paper(QPageSize::PageSizeId(PaperBox->currentData().toInt()));
    // A file's edges are its own, never the last queue's (a queue may print
    // to the sheet's edge, which would cut the page's frame).
    s.Layout = QPageLayout(PaperBox->currentData().isValid() && paper.isValid() ? paper : s.Layout.pageSize(), s.Layout.orientation(),
                           TPrintSetup::FileMargins(), QPageLayout::Point);
    // Media is the print service's name for a paper, which has no use for a file; the page size in
    // the layout carries the choice.
    s.Media.clear();
    s.Resolution = TPrintSetup::kFileResolution;
  } else if (details_) {
    // Going back from a file to the same queue also counts as new.
    const bool newQueue = details_->Name != setup_.Queue || setup_.ToFile();
    s.File.clear();
    s.Queue = details_->Name;
    ApplyDetails(s, *details_, newQueue);
    // The paper goes in after ApplyDetails, so the one shown in the box has the last word.
    const std::string media = PaperBox->currentData().toString().toStdString();
    if (const QPageSize paper = PaperOfMedia(media); paper.isValid()) {
      s.Media = media;
      s.Layout.setPageSize(paper);
    }
  }
  // A page that is always landscape leaves the choice for the others as it was.
  if (!landscapeOnly_) s.Layout.setOrientation(orientation);
  s.Colour = ColourBox->isChecked();
  s.Copies = CopiesBox->value();
  return s;
}
