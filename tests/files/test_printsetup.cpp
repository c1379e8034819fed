// The print setup's paper and the set-up dialog: a queue's default paper
// from whichever answer of the print service holds it, papers named as users
// read them, the set-up's paper and orientation choices, a file's own
// margins, and the set-up on a small screen with long queue names.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <string>
#include <vector>

#include "QtTestApp.h"
#include "files/print/PrintSetup.h"
#include "files/print/PrinterInfo.h"
#include "files/ui/PrintSetupDlg.h"

namespace {

// Sizes in hundredths of a millimetre: Letter is 215.9 x 279.4 mm; a PPD's A4
// of 595 x 842 points is 209.90 x 297.04 mm.
TDefaultPaperAnswers Answers(std::string mediaDefault, std::string key, int colW, int colH, int driverW = 0, int driverH = 0) {
  TDefaultPaperAnswers a;
  a.MediaDefault = std::move(mediaDefault);
  a.ColKey = std::move(key);
  a.ColWidth = colW;
  a.ColHeight = colH;
  a.DriverWidth = driverW;
  a.DriverHeight = driverH;
  return a;
}

const std::vector<std::string> kSupported = {"na_11x14_11x14in", "iso_a4_210x297mm", "na_letter_8.5x11in", "na_legal_8.5x14in"};

TPrinterDetails Queue(const std::string &name, const std::string &defaultMedia) {
  TPrinterDetails d = QueueNamed(name);
  d.DeviceUri = "cups-pdf:/";
  d.Media = kSupported;
  d.DefaultMedia = defaultMedia;
  d.Resolution = 300;
  for (int &m : d.Margins) m = 0;
  return d;
}

// A set-up whose service answers at once with the queue's details.
struct TSetUp {
  explicit TSetUp(std::vector<TPrinterDetails> queues) : queues_(std::move(queues)) {
    TPrintSetupTexts t;
    t.ToFile = QStringLiteral("Print to File (PDF)");
    t.LandscapeOnly = QStringLiteral("A graph page is always printed in landscape.");
    dlg = std::make_unique<TPrintSetupDlg>(t);
    dlg->AskDetails = [this](const std::string &queue, std::function<void(std::optional<TPrinterDetailsAnswer>)> answer) {
      for (const TPrinterDetails &q : queues_)
        if (q.Name == queue) {
          TPrinterDetailsAnswer a;
          a.Answered = true;
          a.Details = q;
          return answer(a);
        }
      answer(std::nullopt);
    };
  }
  void Fill(const TPrintSetup &setup) { dlg->Fill(queues_, setup, std::nullopt); }
  void Choose(int entry) { dlg->PrinterBox->setCurrentIndex(entry); }
  // The user picks a paper in the list.
  void Pick(const std::string &media) {
    const int i = dlg->PaperBox->findData(QString::fromStdString(media));
    ASSERT_GE(i, 0) << media;
    dlg->PaperBox->setCurrentIndex(i);
    emit dlg->PaperBox->activated(i);
  }
  std::string Shown() const { return dlg->PaperBox->currentData().toString().toStdString(); }
  std::vector<TPrinterDetails> queues_;
  std::unique_ptr<TPrintSetupDlg> dlg;
};

}  // namespace

TEST(PrintPaper, TheDefaultComesFromWhicheverAnswerHoldsIt) {
  const struct {
    const char *what;
    TDefaultPaperAnswers answers;
    std::string expected;
  } cases[] = {
      {"a named default wins over the collection", Answers("na_letter_8.5x11in", "", 20990, 29704), "na_letter_8.5x11in"},
      {"an empty name: the collection's size", Answers("", "", 21590, 27940), "na_letter_8.5x11in"},
      {"\"none\": the collection's key", Answers("none", "iso_a4_210x297mm", 0, 0), "iso_a4_210x297mm"},
      {"a size in points' rounding is the supported paper", Answers("", "", 20990, 29704), "iso_a4_210x297mm"},
      {"neither answer: the driver's size", Answers("", "", 0, 0, 21590, 35560), "na_legal_8.5x14in"},
      {"a size the queue does not list: its standard name", Answers("", "", 14800, 21000), "iso_a5_148x210mm"},
      {"no answer names a paper", Answers("", "", 0, 0), ""},
  };
  for (const auto &c : cases) EXPECT_EQ(DefaultMediaOf(c.answers, kSupported), c.expected) << c.what;
}

TEST(PrintPaper, APpdsDefaultSizeIsReadFromItsDimension) {
  int w = 0, h = 0;
  const std::string ppd =
      "*PPD-Adobe: \"4.3\"\r\n*OpenUI *PageSize/Media Size: PickOne\r\n*DefaultPageSize: Letter\r\n"
      "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\r\n*PaperDimension A4/A4: \"595 842\"\r\n"
      "*PaperDimension Letter/US Letter: \"612 792\"\r\n";
  ASSERT_TRUE(PpdDefaultSize(ppd, w, h));
  EXPECT_EQ(w, 21590);
  EXPECT_EQ(h, 27940);
  EXPECT_EQ(DefaultMediaOf(Answers("", "", 0, 0, w, h), kSupported), "na_letter_8.5x11in");
  // A default without a dimension, or no default at all, is no size.
  EXPECT_FALSE(PpdDefaultSize("*DefaultPageSize: Tabloid\n*PaperDimension A4: \"595 842\"\n", w, h));
  EXPECT_FALSE(PpdDefaultSize("*PaperDimension A4: \"595 842\"\n", w, h));
  EXPECT_FALSE(PpdDefaultSize("", w, h));
}

TEST(PrintPaper, PapersAreNamedAsUsersReadThem) {
  const struct {
    std::string media;
    QString shown;
  } cases[] = {
      {"na_letter_8.5x11in", QStringLiteral("Letter (8.5 \u00d7 11 in)")},
      {"iso_a4_210x297mm", QStringLiteral("A4 (210 \u00d7 297 mm)")},
      {"na_legal_8.5x14in", QStringLiteral("Legal (8.5 \u00d7 14 in)")},
      {"custom_my-card_100x150mm", QStringLiteral("My card (100 \u00d7 150 mm)")},
      // A name that is only the size is not said twice.
      {"na_govt-letter_8x10in", QStringLiteral("8 \u00d7 10 in")},
      {"custom_1682.04x2380.9mm_1682.04x2380.9mm", QStringLiteral("1682.04 \u00d7 2380.9 mm")},
      // A name that describes no size is shown as the service says it.
      {"Custom.WxH", QStringLiteral("Custom.WxH")},
  };
  for (const auto &c : cases) EXPECT_EQ(PaperName(c.media), c.shown) << c.media;
  EXPECT_EQ(PaperName(QPageSize(QPageSize::A4)), QStringLiteral("A4 (210 \u00d7 297 mm)"));
  EXPECT_EQ(PaperName(QPageSize(QPageSize::Letter)), QStringLiteral("Letter (8.5 \u00d7 11 in)"));
  // Every paper offered says its size once, also where the toolkit's own
  // name carries one ("Executive (7.5 x 10 in)").
  for (const QPageSize &paper : FilePapers())
    EXPECT_LE(PaperName(paper).count(QLatin1Char('(')), 1) << PaperName(paper).toStdString();
}

// Another queue prints on its own default paper, not on the paper the last
// queue's default left in the setup (both queues take A4 and Letter); a paper
// the user picked stays picked on every queue that takes it.
TEST(PrintSetUp, AQueueGetsItsOwnDefaultPaperUnlessTheUserPickedOne) {
  EnsureQApp();
  TSetUp s({Queue("A4Queue", "iso_a4_210x297mm"), Queue("LetterQueue", "na_letter_8.5x11in")});
  TPrintSetup setup;
  setup.Queue = "A4Queue";
  ApplyDetails(setup, s.queues_[0], true);
  s.Fill(setup);
  EXPECT_EQ(s.Shown(), "iso_a4_210x297mm");
  EXPECT_EQ(s.dlg->PaperBox->currentText(), QStringLiteral("A4 (210 \u00d7 297 mm)"));
  s.Choose(1);
  EXPECT_EQ(s.Shown(), "na_letter_8.5x11in");
  TPrintSetup r = s.dlg->Result();
  EXPECT_EQ(r.Queue, "LetterQueue");
  EXPECT_EQ(r.Media, "na_letter_8.5x11in");
  EXPECT_TRUE(r.Layout.pageSize().isEquivalentTo(QPageSize(QPageSize::Letter)));
  EXPECT_FALSE(r.PaperChosen);
  // Back on the set-up with the Letter queue: OK keeps its paper.
  s.Fill(r);
  EXPECT_EQ(s.dlg->Result().Media, "na_letter_8.5x11in");

  s.Pick("na_legal_8.5x14in");
  s.Choose(0);
  EXPECT_EQ(s.Shown(), "na_legal_8.5x14in");
  r = s.dlg->Result();
  EXPECT_TRUE(r.PaperChosen);
  EXPECT_EQ(r.Media, "na_legal_8.5x14in");
  // The choice outlives the set-up: the next one keeps it on another queue.
  s.Fill(r);
  s.Choose(1);
  EXPECT_EQ(s.Shown(), "na_legal_8.5x14in");
}

// A page that cannot turn shows the orientation greyed with the reason and
// leaves the user's choice for the pages that can; a file keeps margins of
// its own whatever the last queue's were.
TEST(PrintSetUp, OrientationIsOfferedOnlyWhereThePageTurnsAndAFileKeepsItsMargins) {
  EnsureQApp();
  TSetUp s({Queue("A4Queue", "iso_a4_210x297mm")});
  TPrintSetup setup;
  setup.Queue = "A4Queue";
  ApplyDetails(setup, s.queues_[0], true);
  ASSERT_EQ(setup.Layout.margins(QPageLayout::Millimeter), QMarginsF(0, 0, 0, 0));
  setup.Layout.setOrientation(QPageLayout::Portrait);
  s.dlg->SetLandscapeOnly(true);
  s.Fill(setup);
  EXPECT_FALSE(s.dlg->PortraitBtn->isEnabled());
  EXPECT_FALSE(s.dlg->LandscapeBtn->isEnabled());
  EXPECT_TRUE(s.dlg->LandscapeBtn->isChecked());
  EXPECT_FALSE(s.dlg->OrientationNote->isHidden());
  EXPECT_EQ(s.dlg->OrientationNote->text(), QStringLiteral("A graph page is always printed in landscape."));
  EXPECT_EQ(s.dlg->Result().Layout.orientation(), QPageLayout::Portrait);
  s.dlg->SetLandscapeOnly(false);
  EXPECT_TRUE(s.dlg->PortraitBtn->isEnabled());
  EXPECT_TRUE(s.dlg->PortraitBtn->isChecked());
  EXPECT_TRUE(s.dlg->OrientationNote->isHidden());
  s.dlg->LandscapeBtn->click();
  EXPECT_EQ(s.dlg->Result().Layout.orientation(), QPageLayout::Landscape);

  s.Choose(s.dlg->FileEntry());
  s.dlg->FileEdit->setText(QStringLiteral("/somewhere/page.pdf"));
  const TPrintSetup file = s.dlg->Result();
  EXPECT_TRUE(file.ToFile());
  EXPECT_EQ(file.Layout.margins(QPageLayout::Point), TPrintSetup::FileMargins());
  EXPECT_EQ(file.PageLayout(true).orientation(), QPageLayout::Landscape);
}

// With queue names of 60 characters the set-up fits a screen of 800 x 600
// (it needed 839 pixels of width), and the names stay readable in full.
TEST(PrintSetUp, FitsASmallScreenWithLongQueueNames) {
  EnsureQApp();
  const std::string longName(60, 'W');
  TSetUp s({Queue(longName, "iso_a4_210x297mm"), Queue(longName.substr(0, 59) + "M", "na_letter_8.5x11in")});
  TPrintSetup setup;
  setup.Queue = longName;
  s.dlg->SetLandscapeOnly(true);
  s.Fill(setup);
  // The widest letter: the size the dialog asks for, which a window
  // manager gives it, is what must fit.
  s.dlg->show();
  EXPECT_LE(s.dlg->sizeHint().width(), 800);
  EXPECT_LE(s.dlg->sizeHint().height(), 600);
  EXPECT_LE(s.dlg->frameGeometry().width(), 800);
  EXPECT_LE(s.dlg->frameGeometry().height(), 600);
  EXPECT_EQ(s.dlg->PrinterBox->itemData(0, Qt::ToolTipRole).toString(), QString::fromStdString(longName) + QStringLiteral(" on cups-pdf:"));
  s.dlg->hide();
}
