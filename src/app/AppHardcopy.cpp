#include "app/AppHardcopy.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QMenuBar>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <cmath>
#include <filesystem>

#include "app/AppGlobals.h"
#include "app/LangText.h"
#include "app/ShownFaults.h"
#include "app/MainWindow.h"
#include "app/TextInfoDlg.h"
#include "controls/CompleteDisplay.h"
#include "controls/CommentMemoComponent.h"
#include "controls/SampleCommentMemo.h"
#include "controls/ColorResolve.h"
#include "driver/ui/CalReportPainter.h"
#include "driver/PortAccess.h"
#include "files/print/HardcopyPage.h"
#include "files/print/HardcopySnapshot.h"
#include "files/print/ImageWriters.h"
#include "files/print/PrintDocument.h"
#include "files/print/PrintService.h"
#include "files/print/PrinterInfo.h"
#include "files/print/TextPrintout.h"
#include "files/print/ThdPrintout.h"
#include "files/ui/HardcopyDlg.h"
#include "controls/ControlHelpers.h"
#include "controls/DialogPlacement.h"
#include "controls/ScreenHold.h"
#include "files/ui/PreviewForm.h"
#include "files/ui/PrintSetupDlg.h"
#include "files/ui/SaveImageDlg.h"
#include "shared/AppSet.h"
#include "shared/FolderListing.h"
#include "app/FileChooser.h"
#include "shared/Global.h"
#include "shared/Rtl.h"

namespace {

TTraceForm *WindowOf(TMainWindow &m, int kind) {
  if (kind == 3) return m.TransWindow;
  if (kind == 4) return m.SpectrumWindow;
  return m.ScopeWindow;
}

void FillFromDisplay(THardcopyView &v, TCompleteDisplay &d) {
  for (int n = 1; n <= 4; ++n) {
    TVerticalAxis *ax = d.VerticalAxes[size_t(n)];
    if (!ax) continue;
    auto &out = v.VerticalAxes[size_t(n)];
    out.Visible = ax->Visible();
    out.DisplayHeight = ax->nDisplayHeight();
    for (int j = -4; j <= 4; ++j)
      if (QLabel *l = ax->Label(j)) out.Labels[size_t(j + 4)] = {!l->isHidden(), l->text(), l->y()};
    if (TTrigSymbol *t = d.TrigSymbols[size_t(n)])
      v.TrigSymbols[size_t(n)] = {t->Visible(), std::min(t->UpperY(), t->LowerY()), std::max(t->UpperY(), t->LowerY())};
  }
  if (THorizontalAxis *h = d.HorizontalAxis) {
    for (int i = 0; i <= 10; ++i)
      if (QLabel *l = h->Labels[size_t(i)]) v.HorizontalAxis.Labels[size_t(i)] = {!l->isHidden(), l->text(), l->x()};
    v.HorizontalAxis.ScaleWidth = h->ScaleWidth;
    v.HorizontalAxis.LoFreq = h->rLoFreq();
    v.HorizontalAxis.HiFreq = h->rHiFreq();
  }
  if (d.GraphDisplay) v.GraphDisplayHeight = d.GraphDisplay->height();
  if (d.Cursors) {
    v.CursorsWidth = d.Cursors->width();
    v.LeftCursorPosHor = d.Cursors->LeftCursorPosHor();
    v.RightCursorPosHor = d.Cursors->RightCursorPosHor();
    v.LeftCursorPosVert = d.Cursors->LeftCursorPosVert();
    v.RightCursorPosVert = d.Cursors->RightCursorPosVert();
  }
  if (d.MemoComponent && d.MemoPaintBox) {
    v.MemoBoxWidth = d.MemoPaintBox->width();
    v.MemoBoxHeight = d.MemoPaintBox->height();
    for (int i = 1; i <= d.MemoComponent->MemoCount(); ++i) {
      const TSampleCommentMemo *m = d.MemoComponent->Memos(i);
      if (!m) continue;
      THardcopyMemo o;
      o.Lines = m->Caption();
      o.WidestLine = m->WidestLine();
      o.Shape = m->Shape();
      o.ShapeLeft = m->ShapeLeft();
      o.ShapeTop = m->ShapeTop();
      o.ShapeWidth = m->ShapeWidth();
      o.ShapeHeight = m->ShapeHeight();
      o.LineWidth = m->LineWidth();
      o.LineHeight = m->LineHeight();
      o.StartPoint = m->LineStartPoint();
      o.EndShape = m->EndPointShape();
      o.Pen = ColorToQColor(m->ShapePen().Color);
      o.Brush = ColorToQColor(m->ShapeBrush().Color);
      v.Memos.push_back(o);
    }
  }
}

// The request that hands a painted document to the print service as a job
// of the program's own, named for this print alone (OwnJobName).
std::function<TSubmitted(const std::atomic<bool> &)> Submission(const TPrintDocument &doc, const std::string &name) {
  auto pdf = std::make_shared<const std::string>(doc.Pdf());
  return [queue = doc.Queue(), name, options = doc.Options(), pdf](const std::atomic<bool> &abandoned) {
    return SubmitPdf(queue, name, options, *pdf, &abandoned);
  };
}

// A job whose submission was answered after the print had given up on it:
// nobody follows it, so it is cancelled.
void CancelLateJob(TSubmitted late) {
  if (late.Job.Id <= 0) return;
  PrintService::Ask<TOwnJobStates>(
      PrintService::rkCancel, QCoreApplication::instance(), [jobs = std::vector<TOwnJob>{late.Job}](const std::atomic<bool> &) { return CancelOwnJobs(jobs); },
      [](std::optional<TOwnJobStates>) {});
}

QString Footer(TMainWindow &m) {
  QString t = (LangText::Decode(LangText::App(0)) + QStringLiteral("  ")).left(32);
  t = (t + LangText::Decode(m.Hardware->sInstrumentName) + QStringLiteral("  ") + LangText::Decode(LangText::App(31)) + QStringLiteral("  ")).left(100);
  const uint32_t serial = m.asApplicationSetting->SerialNumber();
  if (m.Hardware->bInstrumentPresent && serial > 0) {
    const int type = m.Hardware->byInstrumentType;
    const bool known = type == 1 || (type >= 5 && type <= 7) || (type >= 9 && type <= 15) || (type >= 17 && type <= 23);
    if (known) t = ((t + LangText::Decode(LangText::App(36919))).left(210) + QString::number(serial) + QStringLiteral(" ")).left(100);
    else t = QStringLiteral("Smakkeloep");
  }
  return t;
}

// The print job's name: the scope's own text; the other windows' prints
// name their window (the spectrum's job read "oscilloscope hardcopy").
QString JobName(int kind) {
  if (kind != 3 && kind != 4) return LangText::AppQ(4627);
  return LangText::AppQ(0) + QLatin1Char(' ') + LangText::AppQ(kind == 3 ? 15052 : 16273).trimmed() + QLatin1Char(' ') +
         LangText::AppQ(3175);
}

}  // namespace

TAppHardcopy::TAppHardcopy(TMainWindow &main) : main_(main) {
  dlg_ = new THardcopyDlg(&setup_, &main);
  // A window of the dialog's own, so that its buttons work while the dialog is modal.
  preview_ = new TPreviewForm(dlg_);
  auto &app = *main_.asApplicationSetting;
  dlg_->OnActivate = [this, &app] {
    if (dlg_->Kind == 4) app.SetSymbolsHardcopy(false);
    QFont f = dlg_->font();
    f.setFamily(QString::fromStdString(GetLanguageFontName(app.lAppLanguage())));
    dlg_->setFont(f);
    dlg_->setWindowTitle(LangText::AppQ(832));
    dlg_->SetupPrnBtn->setText(LangText::AppQ(6889));
    dlg_->PreviewBtn->setText(LangText::AppQ(1158));
    dlg_->PrintBtn->setText(LangText::AppQ(6858));
    dlg_->CancelBtn->setText(LangText::AppQ(6796));
    dlg_->ColorCheckBox->setText(LangText::AppQ(1230));
    dlg_->MarkersCheckBox->setText(LangText::AppQ(1266));
    dlg_->ColorCheckBox->setChecked(app.bColorHardcopy());
    dlg_->MarkersCheckBox->setChecked(app.bSymbolsHardcopy());
    dlg_->OnWord = LangText::OwnQ(&TOwnStrings::PrinterOnPort);
  };
  dlg_->OnColorChange = [this, &app](bool on) {
    app.SetColorHardcopy(on);
    if (preview_->isVisible()) preview_->PaintBox1->update();
  };
  // A preview left open would print through a dialog that is gone. The
  // chooser's word on replacing a file holds for this dialog's print only.
  dlg_->OnDone = [this] {
    preview_->close();
    replaceAgreed_.clear();
  };
  dlg_->OnMarkersChange = [&app](bool on) { app.SetSymbolsHardcopy(on); };
  dlg_->OnPreview = [this] { ShowPreview(dlg_->Kind); };
  dlg_->InstrumentPort = [this] { return main_.Hardware->nHardwareAddress; };
  dlg_->PortOfEntry = [](const QString &entry) {
    const std::string names[3] = {LangText::App(7948), LangText::App(8059), LangText::App(8170)};
    const int bases[3] = {Lpt1Base, Lpt2Base, Lpt3Base};
    return PortFromListEntry(entry.toStdString(), names, bases);
  };
  dlg_->OnPageTooLarge = [this] {
    TTextInfoDlg *info = TextInfoDlg;
    if (!info) return false;
    info->setWindowTitle(LangText::AppQ(2207));
    info->ClearLines();
    for (size_t o : {2328u, 2449u, 2570u, 2691u, 2812u, 2933u}) info->AddLine(LangText::AppQ(o));
    info->OKBtn->show();
    info->CancelBtn->show();
    PlaceDialogNearControl(dlg_, info);
    info->exec();
    return false;
  };
  dlg_->OnSharedPort = [this] {
    TTextInfoDlg *info = TextInfoDlg;
    if (!dlg_->TextOnly) {
      main_.Hardware->StopMeasurements();
      main_.Hardware->CloseInstrument();
      InstrumentClosed = true;
    }
    if (!info) return false;
    info->setWindowTitle(LangText::AppQ(3054));
    info->ClearLines();
    info->AddLine(LangText::AppQ(3296));
    if (dlg_->TextOnly) {
      info->AddLine(LangText::AppQ(3901));
      info->CancelBtn->hide();
    } else {
      for (size_t o : {3417u, 3538u, 3659u, 3780u}) info->AddLine(LangText::AppQ(o));
    }
    info->OKBtn->show();
    PlaceDialogNearControl(dlg_, info);
    const bool ok = info->exec() == QDialog::Accepted && !dlg_->TextOnly;
    info->CancelBtn->show();
    return ok;
  };
  preview_->PaintBox1->OnPaint = [this](QPainter &p, QSize size) {
    const THardcopyView v = previewPage_ ? PreviewView(*previewPage_) : BuildView(previewKind_);
    // The sheet as it comes out: the page lands inside the printer's margins
    // (the preview drew it over the whole sheet, unlike the paper).
    QPageLayout sheet = setup_.Layout;
    sheet.setOrientation(QPageLayout::Landscape);
    const QRectF full = sheet.fullRect(QPageLayout::Point), paint = sheet.paintRect(QPageLayout::Point);
    QRect area(QPoint(0, 0), size);
    if (full.width() > 0 && full.height() > 0 && paint.width() > 0 && paint.height() > 0) {
      const double kx = size.width() / full.width(), ky = size.height() / full.height();
      area = QRect(int(std::lround(paint.x() * kx)), int(std::lround(paint.y() * ky)), int(std::lround(paint.width() * kx)),
                   int(std::lround(paint.height() * ky)));
    }
    p.translate(area.topLeft());
    THardcopyLayout l = BoxLayout(area.width(), area.height());
    l.FontSize = PreviewFontSize(area.height());
    DrawHardcopy(p, l, v);
  };
  preview_->OnPrint = [this] {
    printPreviewPage_ = true;
    dlg_->PrintButtonClick();
    // Still open: the user would not replace the file; the dialog prints the page of its moment.
    if (dlg_->isVisible()) printPreviewPage_ = false;
  };
  dlg_->RunSetup = [this] { RunSetup(); };
  dlg_->ConfirmReplace = [this] { return MayReplaceTarget(); };
  AskReplace = [this](const std::string &file) {
    QMessageBox box(QMessageBox::Question, LangText::AppQ(832).trimmed(), ShownFileName(file) + QLatin1Char('\n') + LangText::OwnQ(&TOwnStrings::FileExistsOverwrite),
                    QMessageBox::Yes | QMessageBox::No, dlg_);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
  };
  main_.SpoolerJobs = [this] {
    if (main_.WaitGivenUp()) return -1;
    const std::vector<TOwnJob> jobs = ourJobs_;
    // A wait given up wants no answer any more.
    const auto states = main_.AskPrintService<TOwnJobStates>(
        PrintService::rkJobState, [jobs](const std::atomic<bool> &) { return OwnJobStates(jobs); }, [this] { return main_.WaitGivenUp(); });
    return states ? JobsLeft(*states) : -1;
  };
  main_.LastPrintJobs = [this] { return TQueuedPrint{ourJobs_.empty() ? std::string() : ourJobs_.front().Printer, ourJobs_}; };
  main_.CancelSpoolerJobs = [this] {
    const std::vector<TOwnJob> jobs = ourJobs_;
    const auto states = main_.AskPrintService<TOwnJobStates>(PrintService::rkCancel, [jobs](const std::atomic<bool> &) { return CancelOwnJobs(jobs); });
    return states ? JobsLeft(*states) : -1;
  };
}

// Why an answer of the print service cannot be used: it did not come, or the
// service refused; empty when it can.
static QString ServiceFault(bool answered, const std::string &refused) {
  if (!answered) return LangText::OwnQ(&TOwnStrings::PrintServiceSilent);
  if (!refused.empty()) return LangText::OwnQ(&TOwnStrings::PrintServiceSays).arg(QString::fromStdString(refused));
  return {};
}

bool TAppHardcopy::AskDetails() {
  if (setup_.ToFile() || setup_.Queue.empty()) return true;
  const std::string name = setup_.Queue;
  // A test's printers are known by their names alone.
  if (PrinterNames) {
    dlg_->Details = QueueNamed(name);
    return true;
  }
  const auto d = main_.AskPrintService<TPrinterDetailsAnswer>(PrintService::rkDetails, [name](const std::atomic<bool> &) { return PrinterDetails(name); });
  if (const QString fault = d ? ServiceFault(d->Answered, d->Refused) : ServiceFault(false, {}); !fault.isEmpty())
    return PrintIntoFileInstead(fault);
  ApplyDetails(setup_, d->Details, dlg_->Details.Name != name);
  dlg_->Details = d->Details;
  return true;
}

// The printers there are, as the service lists them now (or the test's).
static TPrinterList AskPrinters(TMainWindow &main, const std::function<QStringList()> &fake) {
  TPrinterList list;
  if (fake) {
    list.Answered = true;
    for (const QString &n : fake()) list.Printers.push_back(QueueNamed(n.toStdString()));
  } else if (auto asked = main.AskPrintService<TPrinterList>(PrintService::rkList, [](const std::atomic<bool> &) { return ListPrinters(); })) {
    list = std::move(*asked);
  }
  return list;
}

bool TAppHardcopy::PrintIntoFileInstead(const QString &reason) {
  // An ending program prints nothing more: the service's answer was given up for the end.
  if (main_.EndPending()) return false;
  setup_.File = FileFor(fileKey_);
  fileForNoQueue_ = true;
  dlg_->NoteLabel->setText(LangText::OwnQ(&TOwnStrings::PrintIntoFileInstead).arg(reason));
  return true;
}

bool TAppHardcopy::PrinterReady() {
  dlg_->NoteLabel->clear();
  // A page can always go into a PDF file.
  main_.PrinterPresent = true;
  // A file the user prints into needs no print service at all.
  if (setup_.ToFile() && !fileForNoQueue_) return true;
  const TPrinterList list = AskPrinters(main_, PrinterNames);
  // A service that does not answer has not said that there is no printer.
  if (!list.Ok() || list.Printers.empty()) {
    const QString fault = ServiceFault(list.Answered, list.Refused);
    return PrintIntoFileInstead(fault.isEmpty() ? LangText::OwnQ(&TOwnStrings::PrinterNoneInstalled) : fault);
  }
  // The queues are back: the print goes where the user chose.
  if (fileForNoQueue_) setup_.File.clear();
  fileForNoQueue_ = false;
  listed_ = list.Printers;
  auto listed = [&list](const std::string &name) {
    return std::any_of(list.Printers.begin(), list.Printers.end(), [&name](const TPrinterDetails &p) { return p.Name == name; });
  };
  // No queue chosen yet, or one that went away: the service's default queue
  // (else its first) takes its place. A file printed to stays.
  if (!setup_.ToFile() && !listed(setup_.Queue)) setup_.Queue = listed(list.Default) ? list.Default : list.Printers.front().Name;
  setup_.Colour = main_.asApplicationSetting->bColorHardcopy();
  return AskDetails();
}

TPrintSetupTexts TAppHardcopy::SetupTexts() const {
  // The language's own words where its texts have them; the rest as Qt's own
  // print dialogs say them in that language (their translations come with
  // the language), English where Qt has none.
  auto qt = [](const char *context, const char *text) { return QCoreApplication::translate(context, text); };
  TPrintSetupTexts t;
  t.Caption = LangText::AppQ(6889).remove(QLatin1Char('&')).trimmed();
  t.Printer = LangText::MenuQ(9814).remove(QLatin1Char('&')).trimmed();
  t.ToFile = qt("QPrintDialog", "Print to File (PDF)");
  t.File = LangText::AppQ(40478).trimmed();
  t.Paper = qt("QPageSetupWidget", "Paper");
  t.Orientation = qt("QPageSetupWidget", "Orientation");
  t.Portrait = qt("QPageSetupWidget", "Portrait");
  t.Landscape = qt("QPageSetupWidget", "Landscape");
  t.Colour = LangText::AppQ(44852).trimmed();
  t.Copies = qt("QPrintSettingsOutput", "Copies");
  t.Ok = qt("QPlatformTheme", "OK");
  t.Cancel = LangText::AppQ(6796).trimmed();
  t.Silent = LangText::OwnQ(&TOwnStrings::PrintServiceSilent);
  t.Refused = LangText::OwnQ(&TOwnStrings::PrintServiceSays);
  t.LandscapeOnly = LangText::OwnQ(&TOwnStrings::PrintGraphLandscape);
  t.On = LangText::OwnQ(&TOwnStrings::PrinterOnPort);
  t.FontName = QString::fromStdString(GetLanguageFontName(main_.asApplicationSetting->lAppLanguage()));
  return t;
}

void TAppHardcopy::RunSetup() {
  // The queues there are now, asked while the windows go on. Without them
  // the set-up still prints into a PDF file, and says why there is no queue.
  const TPrinterList list = AskPrinters(main_, PrinterNames);
  const QString fault = ServiceFault(list.Answered, list.Refused);
  listed_ = fault.isEmpty() ? list.Printers : std::vector<TPrinterDetails>{};
  TPrintSetupDlg setup(SetupTexts(), dlg_);
  setup.AskDetails = [&setup](const std::string &queue, std::function<void(std::optional<TPrinterDetailsAnswer>)> answer) {
    PrintService::Ask<TPrinterDetailsAnswer>(
        PrintService::rkDetails, &setup, [queue](const std::atomic<bool> &) { return PrinterDetails(queue); }, std::move(answer));
  };
  setup.ChooseFile = [this, &setup](const std::string &current) {
    if (!main_.ChooseFile) return std::string();
    const std::string dir = current.empty() ? std::string() : ParentFolder(current);
    const std::string chosen = main_.ChooseFile(setup.windowTitle(), dir, QStringLiteral("PDF|*.pdf"), QStringLiteral("pdf"), true);
    // A save chooser hands back a file that is there only once the user
    // agreed to replace it: the print does not ask again.
    if (IsUsersFile(chosen)) replaceAgreed_ = chosen;
    return chosen;
  };
  setup_.Colour = main_.asApplicationSetting->bColorHardcopy();
  std::optional<TPrinterDetails> known;
  if (!setup_.ToFile() && dlg_->Details.Name == setup_.Queue) known = dlg_->Details;
  setup.SetLandscapeOnly(landscapeOnly_);
  // Without a queue the file is what can be chosen: it is named already.
  TPrintSetup shown = setup_;
  if (listed_.empty() && !shown.ToFile()) shown.File = FileFor(fileKey_);
  // A file that only stood in for the queue gives way to it once it is there.
  if (fileForNoQueue_ && !listed_.empty()) shown.File.clear();
  setup.Fill(listed_, shown, known);
  if (listed_.empty()) setup.StatusLabel->setText(fault.isEmpty() ? LangText::OwnQ(&TOwnStrings::PrinterNoneInstalled) : fault);
  PlaceDialogNearControl(dlg_, &setup);
  if (setup.exec() != QDialog::Accepted) return;
  setup_ = setup.Result();
  // What the set-up took is the user's choice now. The note stays while its
  // cause holds: no queue to print to, the page going into a file.
  fileForNoQueue_ = false;
  if (listed_.empty() && setup_.ToFile())
    dlg_->NoteLabel->setText(LangText::OwnQ(&TOwnStrings::PrintIntoFileInstead)
                                 .arg(fault.isEmpty() ? LangText::OwnQ(&TOwnStrings::PrinterNoneInstalled) : fault));
  else
    dlg_->NoteLabel->clear();
  dlg_->NoteLabel->setVisible(!dlg_->NoteLabel->text().isEmpty());
  // The file chosen is this window's from now on.
  if (setup_.ToFile()) files_[fileKey_] = setup_.File;
  if (const auto &d = setup.ChosenDetails()) dlg_->Details = *d;
  // The set-up's colour is the print dialog's choice, one setting.
  main_.asApplicationSetting->SetColorHardcopy(setup_.Colour);
  dlg_->ColorCheckBox->setChecked(setup_.Colour);
  if (preview_->isVisible()) preview_->PaintBox1->update();
}

void TAppHardcopy::Tell(const QString &text) {
  // What an ending program could not print any more is no news to the user.
  if (main_.EndPending()) return;
  if (main_.ShowError) main_.ShowError(text);
  else QMessageBox::critical(&main_, LangText::AppQ(832).trimmed(), text);
}

void TAppHardcopy::PrintFailed(const QString &target, const QString &cause) {
  Tell(WithCauseQ(LangText::AppQ(3901) + QStringLiteral(": ") + target, cause));
}

bool TAppHardcopy::PrintDocument(std::unique_ptr<TPrintDocument> doc) {
  ourJobs_.clear();
  if (!doc) return false;
  if (doc->ToFile()) {
    // A file is put in place by the gate; a link or full disk says why.
    if (doc->FinishFile()) return true;
    PrintFailed(doc->Target(), ShownQ(doc->FileFault(), doc->Target().toStdString()));
    return false;
  }
  const std::string name = OwnJobName(doc->Title().toStdString());
  // A page for the instrument's port is kept before it goes: killed while
  // the service takes it, the program leaves its next start a job to find
  // by its name.
  const bool kept = ForInstrumentPort;
  if (kept) main_.RememberPrint({doc->Queue(), {{doc->Queue(), 0, name, OwnJobUser(), kCreationUnknown}}});
  const auto submitted = main_.AskPrintService<TSubmitted>(PrintService::rkSubmit, Submission(*doc, name), {}, CancelLateJob);
  if (!submitted || !submitted->Ok()) {
    // Refused: there is no job. Not answered: the service may yet take the
    // page, so the record stays for the next start to look for it.
    if (kept && submitted && submitted->Answered) main_.ForgetPrint();
    PrintFailed(doc->Target(), !submitted || !submitted->Answered ? LangText::OwnQ(&TOwnStrings::PrintServiceSilent)
                                                                 : QString::fromStdString(submitted->Refused));
    return false;
  }
  ourJobs_ = {submitted->Job};
  if (kept) main_.RememberPrint({doc->Queue(), ourJobs_});
  return true;
}

void TAppHardcopy::SendDocument(std::unique_ptr<TPrintDocument> doc) {
  if (!doc) return;
  const QString target = doc->Target();
  auto tell = [this, target](const QString &cause) {
    const QString text = WithCauseQ(LangText::AppQ(3901) + QStringLiteral(": ") + target, cause);
    if (TellWithoutWaiting) return TellWithoutWaiting(text);
    // Said without waiting for the user: the log goes on from its timer.
    auto *box = new QMessageBox(QMessageBox::Critical, LangText::AppQ(832).trimmed(), text, QMessageBox::Ok, &main_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    // Read before anything from outside runs, the program's end above all.
    main_.HoldOutsideActionsWhile(box);
  };
  if (doc->ToFile()) {
    // Each page of a log into a file replaces it whole; one that could not be
    // written leaves the file as it was, and says why.
    if (!doc->FinishFile()) tell(ShownQ(doc->FileFault(), target.toStdString()));
    return;
  }
  if (main_.EndPending()) return;
  // The page on its way holds back what comes from outside: an end taken
  // under the log waits until the service has it, or the user is told.
  auto *out = new QObject(&guard_);
  main_.HoldOutsideActionsWhile(out);
  PrintService::Ask<TSubmitted>(PrintService::rkSubmit, &guard_, Submission(*doc, OwnJobName(doc->Title().toStdString())), [tell, held = QPointer<QObject>(out)](std::optional<TSubmitted> submitted) {
    const std::unique_ptr<QObject> release(held.data());
    if (submitted && submitted->Ok()) return;
    tell(!submitted || !submitted->Answered ? LangText::OwnQ(&TOwnStrings::PrintServiceSilent) : QString::fromStdString(submitted->Refused));
  }, CancelLateJob);
}

bool TAppHardcopy::PrintCalibrationReport(const TCalReportInput &in) {
  if (!ExecuteFor(kCalibrationFile, true)) return false;
  return Print(setup_.DocName, [&in](QPainter &p, TPrintDocument &doc) {
    // The painter's origin is the printable area's corner.
    QPagedPaintDevice &dev = doc.Device();
    PaintCalibrationReport(p, QRect(QPoint(0, 0), doc.PaintRect().size()), in, [&dev] { dev.newPage(); });
  }, true);
}

TAppHardcopy::~TAppHardcopy() = default;

QWidget *TAppHardcopy::Form() { return dlg_; }

bool TAppHardcopy::Execute() { return ExecuteFor(DeviceKind, !ReportMode); }

std::string TAppHardcopy::FileFor(int key) {
  if (const auto own = files_.find(key); own != files_.end() && !own->second.empty()) return own->second;
  // A file no window printed into yet becomes this one's.
  const bool owned = std::any_of(files_.begin(), files_.end(), [this](const auto &f) { return f.second == setup_.File; });
  if (!setup_.File.empty() && !owned) return files_[key] = setup_.File;
  static const char *const words[] = {"print", "scope", "voltmeter", "recorder", "spectrum", "distortion", "calibration"};
  const std::string base = words[key >= 1 && key <= 6 ? key : 0];
  const std::string folder = setup_.File.empty() ? std::string() : ParentFolder(setup_.File);
  // No file printed into yet: the window's data folder.
  const TApplicationSettings &app = *main_.asApplicationSetting;
  const std::string data = key == 3 ? app.strTransDataDir() : key == 4 ? app.strSpectrumDataDir() : app.strScopeDataDir();
  const std::filesystem::path dir = folder.empty() ? std::filesystem::path(data) : std::filesystem::path(folder);
  // Whatever is at a name, a link or a folder too, makes it no new name.
  for (int n = 1;; ++n) {
    const std::filesystem::path name = dir / (base + (n > 1 ? "-" + std::to_string(n) : std::string()) + ".pdf");
    std::error_code e;
    if (!std::filesystem::exists(std::filesystem::symlink_status(name, e)) || n >= 9999) return name.string();
  }
}

bool TAppHardcopy::IsUsersFile(const std::string &file) {
  std::error_code e;
  return !file.empty() && std::filesystem::is_regular_file(std::filesystem::symlink_status(file, e));
}

bool TAppHardcopy::MayReplaceTarget() {
  if (!setup_.ToFile()) return true;
  // Only a file of the user's is asked about; a link, a folder or a FIFO
  // there is refused by the file gate, which says why.
  if (!IsUsersFile(setup_.File)) return true;
  // Asked once: the file chooser did already.
  if (setup_.File == replaceAgreed_) return true;
  return AskReplace ? AskReplace(setup_.File) : true;
}

bool TAppHardcopy::ExecuteFor(int fileKey, bool landscapeOnly) {
  fileKey_ = fileKey;
  replaceAgreed_.clear();
  if (!main_.PrintMayStart() || !PrinterReady()) return false;
  landscapeOnly_ = landscapeOnly;
  if (setup_.ToFile()) setup_.File = FileFor(fileKey);
  dlg_->Kind = DeviceKind;
  dlg_->TextOnly = ReportMode;
  // The voltmeter's text print is asked for next to the voltmeter.
  if (DeviceKind == 2 && ReportMode && main_.VoltMeterWindow) PlaceDialogNearControl(main_.VoltMeterWindow->Form(), dlg_);
  printPreviewPage_ = false;
  const bool ok = dlg_->exec() == QDialog::Accepted;
  if (!ok) {
    printPreviewPage_ = false;
    previewPage_.reset();
  }
  return ok;
}

int TAppHardcopy::DeterminePrinterPort() { return dlg_->DeterminePrinterPort(); }

THardcopyView TAppHardcopy::BuildView(int kind) {
  THardcopyView v;
  for (int n = 1; n <= 4; ++n) v.Units[size_t(n)] = LangText::DecodeShown(main_.MeasurementSetting->GetUnits(n));
  TMainWindow &m = main_;
  const TApplicationSettings &app = *m.asApplicationSetting;
  v.Kind = uint8_t(kind == 3 || kind == 4 ? kind : 1);
  v.Setting = m.Setting;
  v.Measurement = m.MeasurementSetting;
  v.Reference = m.ReferenceSetting;
  v.App = &app;
  v.ColorHardcopy = app.bColorHardcopy();
  v.SymbolsHardcopy = app.bSymbolsHardcopy();
  v.Interpolation = kind == 3 ? app.itTransInterpolation() : kind == 4 ? app.itSpectrumInterpolation() : app.itScopeInterpolation();
  for (int n = 1; n <= 8; ++n) v.TraceColors[size_t(n)] = n <= 4 ? app.GetChannelColor(n) : app.GetReferenceColor(n);
  v.TraceColors[9] = app.clMathColor();
  for (int n = 1; n <= 4; ++n) {
    v.Samples[size_t(n)] = m.Hardware->pSamples[size_t(n)];
    v.FirstRead[size_t(n)] = m.Hardware->FirstRead[size_t(n)];
    v.NotMeasured[size_t(n)] = m.Hardware->NotMeasured[n];
    v.RefData[size_t(n)] = m.RefData[size_t(n)];
    v.RefNotMeasured[size_t(n)] = m.RefNotMeasured[size_t(n)];
    v.RefFrames[n] = m.RefFrames[n];
  }
  v.MaxRecordLength = m.Hardware->lMaxRecordLength;
  v.MaxSampleFreq = m.Hardware->rMaxSampleFreq;
  TTraceForm *w = WindowOf(m, v.Kind);
  std::array<QString, 3> readout;
  if (w) {
    // The page shows the stretch and levels the screen shows.
    if (const TSettings *shown = w->ShownSetting()) v.Setting = shown;
    if (TCompleteDisplay *d = w->HardcopyDisplay()) FillFromDisplay(v, *d);
    if (v.Kind == 4 && m.SpectrumWindow) m.SpectrumWindow->DescribeSpectrumForHardcopy(v);
    for (int i = 0; i < 3; ++i) readout[size_t(i)] = QString::fromStdString(w->HardcopyReadout(i));
    v.ActiveChannel = w->HardcopyCursorChannel();
  }
  QWidget *values = v.Kind == 4 ? (m.SpectrumWindow && m.SpectrumWindow->ValuesWindow() ? m.SpectrumWindow->ValuesWindow()->Form() : nullptr)
                    : v.Kind == 3 ? (m.TransWindow && m.TransWindow->ValuesWindow() ? m.TransWindow->ValuesWindow()->Form() : nullptr)
                                  : (m.ScopeWindow && m.ScopeWindow->ValuesWindow() ? m.ScopeWindow->ValuesWindow()->Form() : nullptr);
  if (auto *grid = values ? values->findChild<QTableWidget *>() : nullptr) {
    auto cell = [grid](int r, int c) { const QTableWidgetItem *it = grid->item(r, c); return it ? it->text() : QString(); };
    // A grid whose header is its own header view has data from row 0 on;
    // otherwise row 0 holds the header texts.
    const int first = grid->horizontalHeader()->isHidden() ? 1 : 0;
    for (int r = first; r < grid->rowCount(); ++r) v.CursorRows.push_back({cell(r, 0), cell(r, 1), cell(r, 2)});
  }
  THardcopyTexts &t = v.Texts;
  t.FontName = QString::fromStdString(GetLanguageFontName(app.lAppLanguage()));
  t.Date = LangText::Decode(FormatDateTime(LangText::App(4688), m.MeasurementSetting->MeasureMoment));
  if (m.DataFileLoaded) t.FileName = QString::fromStdString(m.LoadedDataFileName);
  const int avg = std::clamp<int>(m.MeasurementSetting->nAveragingNumber(), 0, 19);
  t.Averaging = LangText::AppQ(31591) + QStringLiteral(" ") + QString::number(m.MeasurementSetting->nCurrAvgNumber) +
                LangText::AppQ(17494) + QString::number(AveragingCounts[avg]);
  t.FirstReadout = v.Kind == 3 ? LangText::MenuQ(5762) + QStringLiteral(" ") + readout[0] : LangText::AppQ(4749) + readout[0];
  t.RecordLength = LangText::AppQ(4810) + readout[1];
  t.MathReadout = readout[2];
  if (v.Kind == 4) {
    static const size_t names[] = {16495, 17272, 16939, 16606, 16717, 16828, 17050, 17161};
    const int wt = m.Setting->wtWindowtype();
    t.WindowFunction = LangText::MenuQ(7255) + QStringLiteral(" ") + (wt < 8 ? LangText::AppQ(names[wt]) : QString());
  }
  t.DefaultTexts = {LangText::Decode(app.strDefText1()), LangText::Decode(app.strDefText2()), LangText::Decode(app.strDefText3())};
  const TCursorBlock block = v.Kind == 3 ? cbTrans : v.Kind == 4 ? cbSpectrum : cbScope;
  for (int i = 1; i <= 3; ++i) t.Comments[size_t(i - 1)] = LangText::DecodeShown(m.MeasurementSetting->Comments[TSettings::CommentIndex(block, i)]);
  t.CursorTitle = LangText::AppQ(4871) + QString::number(v.ActiveChannel);
  t.Footer = Footer(m);
  t.AC = LangText::AppQ(6641);
  t.DC = LangText::AppQ(6672);
  return v;
}

THardcopyView TAppHardcopy::PreviewView(const THardcopySnapshot &page) const {
  THardcopyView v = page.View();
  // The dialog's boxes stay live while the preview is open.
  v.ColorHardcopy = main_.asApplicationSetting->bColorHardcopy();
  v.SymbolsHardcopy = main_.asApplicationSetting->bSymbolsHardcopy();
  return v;
}

void TAppHardcopy::ShowPreview(int kind) {
  previewKind_ = kind;
  previewPage_ = std::make_unique<THardcopySnapshot>(BuildView(kind));
  preview_->setWindowTitle(LangText::AppQ(1194));
  preview_->PrintButton->setText(LangText::AppQ(6858));
  preview_->CancelButton->setText(LangText::AppQ(2176));
  QFont f = preview_->font();
  f.setFamily(QString::fromStdString(GetLanguageFontName(main_.asApplicationSetting->lAppLanguage())));
  preview_->setFont(f);
  preview_->PrintButton->setEnabled(main_.PrinterPresent);
  // Over the window the print is of, at its design size where the screen
  // beside the bar has room, so that the bar and the page both show.
  if (!preview_->isVisible()) ctl::PlaceWindowOver(preview_, ctl::WasOver(dlg_), QSize(800, 600));
  preview_->show();
  preview_->raise();
  preview_->PaintBox1->update();
}

bool TAppHardcopy::MakeHardcopy(int kind, bool preview) {
  if (preview) {
    if (!main_.PrintMayStart()) return false;
    ShowPreview(kind);
    return true;
  }
  // Printed from the preview: the page it showed (kept until drawn). From
  // the dialog: the page of now, the moment the dialog was confirmed.
  const std::unique_ptr<THardcopySnapshot> shown = printPreviewPage_ ? std::move(previewPage_) : nullptr;
  printPreviewPage_ = false;
  previewPage_.reset();
  const THardcopyView v = shown ? PreviewView(*shown) : BuildView(kind);
  return Print(JobName(kind), [&v](QPainter &p, TPrintDocument &doc) {
    const QRect page = doc.PaintRect();
    THardcopyLayout l = PrinterLayout(page.width(), page.height(), doc.Resolution(), doc.Resolution());
    l.FontSize = 8;
    DrawHardcopy(p, l, v);
  }, true);
}

bool TAppHardcopy::Print(const QString &title, const std::function<void(QPainter &, TPrintDocument &)> &draw, bool landscapeOnly) {
  ourJobs_.clear();
  // The print dialog's colour choice, not the queue's default, decides the job.
  setup_.Colour = main_.asApplicationSetting->bColorHardcopy();
  auto doc = std::make_unique<TPrintDocument>(setup_, title, landscapeOnly);
  QPainter p;
  if (doc->FileFault() || !p.begin(&doc->Device())) {
    PrintFailed(doc->Target(), doc->FileFault() ? ShownQ(doc->FileFault(), doc->Target().toStdString()) : QString());
    return false;
  }
  // A queue makes the copies itself (the job asks for them); a file holds
  // them, each whole before the next.
  const int sets = doc->ToFile() ? std::max(1, setup_.Copies) : 1;
  for (int set = 1; set <= sets; ++set) {
    if (set > 1) doc->Device().newPage();
    draw(p, *doc);
  }
  if (!p.end()) {
    PrintFailed(doc->Target());
    return false;
  }
  return PrintDocument(std::move(doc));
}

QImage TAppHardcopy::ScreenImage(int kind) {
  QWidget *w = kind == 2 && main_.VoltMeterWindow ? main_.VoltMeterWindow->Form() : nullptr;
  if (!w) {
    TTraceForm *t = WindowOf(main_, kind);
    w = t ? t->Form() : nullptr;
  }
  if (!w) return {};
  // The client area as the original program saw it: without the menu bar.
  QRect area = w->rect();
  if (auto *bar = w->findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly); bar && bar->isVisible() && bar->y() <= 0)
    area.setTop(bar->geometry().bottom() + 1);
  return w->grab(area).toImage();
}

bool TAppHardcopy::WriteImage(const QImage &screen, const THardcopySnapshot *page, int sizeCode, const std::string &file,
                              bool colour) {
  QImage image;
  if (sizeCode == 0) {
    image = screen;
  } else if (page) {
    const int s = std::clamp(sizeCode, 1, 3);
    image = QImage(kHardcopyImageWidth[s], kHardcopyImageHeight[s], QImage::Format_RGB32);
    if (!image.isNull()) {
      image.fill(Qt::white);
      THardcopyView v = page->View();
      v.ColorHardcopy = colour;
      DrawHardcopyOnImage(image, v, s);
    }
  }
  if (image.isNull()) {
    QMessageBox::critical(&main_, QString(), LangText::OwnQ(&TOwnStrings::ImageNoMemory));
    return false;
  }
  if (TFileFault why; !WriteImageByExtension(image, file, colour, &why)) {
    QMessageBox::critical(&main_, QString(), LangText::OwnQ(&TOwnStrings::ErrorWritingFile).arg(QString::fromStdString(file), ShownQ(why, file)));
    return false;
  }
  return true;
}

bool TAppHardcopy::WriteDeviceImage(int kind, int sizeCode, const std::string &file, bool colour) {
  if (sizeCode == 0) return WriteImage(ScreenImage(kind), nullptr, 0, file, colour);
  const THardcopySnapshot page(BuildView(kind));
  return WriteImage(QImage(), &page, sizeCode, file, colour);
}

void TAppHardcopy::SaveDeviceImage(int kind) {
  if (!main_.PrintMayStart()) return;
  TSaveImageTexts t;
  t.Caption = LangText::MenuQ(1846);
  t.Title = LangText::AppQ(43255);
  t.TypeCaption = LangText::AppQ(44661);
  t.ColourCaption = LangText::AppQ(44836);
  t.FormatCaption = LangText::AppQ(44872);
  t.Continue = LangText::AppQ(6765);
  t.Cancel = LangText::AppQ(6796);
  t.Overwrite = LangText::OwnQ(&TOwnStrings::FileExistsOverwrite);
  t.WriteError = LangText::OwnQ(&TOwnStrings::ErrorWritingFile);
  t.FontName = QString::fromStdString(GetLanguageFontName(main_.asApplicationSetting->lAppLanguage()));
  t.Types = {LangText::AppQ(44678), LangText::AppQ(44796), LangText::AppQ(44754), LangText::AppQ(44714)};
  t.TypeDescriptions = {LangText::AppQ(43306), LangText::AppQ(43821), LangText::AppQ(43630), LangText::AppQ(43442)};
  t.Colours = {LangText::AppQ(44852), LangText::AppQ(44859)};
  t.ColourDescriptions = {LangText::AppQ(44011), LangText::AppQ(44041)};
  t.Formats = {LangText::AppQ(44888), LangText::AppQ(44921), LangText::AppQ(44934)};
  t.FormatDescriptions = {LangText::AppQ(44078), LangText::AppQ(44271), LangText::AppQ(44405)};
  // Where images were last saved, else the window's data folder.
  std::string start = FileDialogStartFolder(std::string(), QStringLiteral("image"));
  if (start.empty()) {
    const TApplicationSettings &app = *main_.asApplicationSetting;
    start = kind == 3 ? app.strTransDataDir() : kind == 4 ? app.strSpectrumDataDir() : kind == 2 ? app.strVoltDataDir() : app.strScopeDataDir();
  }
  TSaveImageDlg dlg(kind, t, start, &main_);
  QWidget *near = kind == 2 && main_.VoltMeterWindow ? main_.VoltMeterWindow->Form() : (WindowOf(main_, kind) ? WindowOf(main_, kind)->Form() : nullptr);
  if (near) PlaceDialogNearControl(near, &dlg);
  // The window as it is when the dialog opens is the one saved, whatever
  // happens to it while the user chooses.
  const QImage screen = ScreenImage(kind);
  std::unique_ptr<THardcopySnapshot> page;
  if (kind != 2) page = std::make_unique<THardcopySnapshot>(BuildView(kind));
  if (dlg.exec() != QDialog::Accepted) return;
  NoteFileDialogFolder(std::string(), QStringLiteral("image"), dlg.FileName());
  WriteImage(screen, page.get(), dlg.SizeCode(), dlg.FileName(), dlg.Colour());
}

bool TAppHardcopy::PrintTextPages(const std::vector<std::string> &lines) {
  QStringList l;
  for (const auto &s : lines) l << LangText::Decode(s);
  const QString font = QString::fromStdString(GetLanguageFontName(main_.asApplicationSetting->lAppLanguage()));
  return Print(setup_.DocName, [&l, &font](QPainter &p, TPrintDocument &doc) { DrawTextPages(doc.Device(), p, l, font, 9); }, false);
}

void TAppHardcopy::PrintThd(const TThdPrintout &thd, QWidget *near) {
  fileKey_ = kThdFile;
  replaceAgreed_.clear();
  if (!main_.PrintMayStart() || !PrinterReady()) return;
  TMainWindow &m = main_;
  landscapeOnly_ = false;
  if (setup_.ToFile()) setup_.File = FileFor(kThdFile);
  dlg_->Kind = 4;
  dlg_->TextOnly = false;
  InstrumentClosed = false;
  dlg_->PreviewBtn->hide();
  if (near) PlaceDialogNearControl(near, dlg_);
  const bool ok = dlg_->exec() == QDialog::Accepted;
  dlg_->PreviewBtn->show();
  if (!ok) {
    // The shared-port question closed the instrument and the user went back.
    if (InstrumentClosed) m.ReopenInstrument(false);
    InstrumentClosed = false;
    return;
  }
  const TMainWindow::TPrintRun running(m);
  const int port = dlg_->DeterminePrinterPort();
  const bool shared = port == m.Hardware->nHardwareAddress;
  TTextInfoDlg *info = TextInfoDlg;
  if (info) {
    info->setWindowTitle(LangText::AppQ(shared ? 3054 : 3175));
    info->ClearLines();
    info->AddLine([] { return LangText::AppQ(4022); });
    info->AddLine(QString());
    info->OKBtn->hide();
    info->CancelBtn->hide();
    PlaceDialogNearControl(dlg_, info);
    info->show();
  }
  m.SpoolerBusy = true;
  ForInstrumentPort = shared;
  const bool printed = Print(thd.Title, [&thd, info](QPainter &p, TPrintDocument &doc) {
    DrawThdPrintout(doc.Device(), p, thd, [info](int page) {
      if (info) info->AddLine(LangText::OwnQ(&TOwnStrings::PrintPageNumber).arg(page));
    });
  }, false);
  ForInstrumentPort = false;
  if (!printed && info) info->close();
  if (shared) {
    // As the hard copy: the queue and the port are waited for, then the
    // instrument is searched again; its caller restarts measuring.
    if (printed) m.HandPortBack(port, dlg_);
    m.ReopenInstrument(false);
  } else if (info) {
    info->close();
  }
  InstrumentClosed = false;
  if (info) {
    info->ClearLines();
    info->OKBtn->show();
    info->CancelBtn->show();
  }
}
