#include "spectrum/ui/SpectrumValuesWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/LangText.h"
#include "controls/ColorResolve.h"
#include "shared/Global.h"
#include "shared/Settings.h"
#include "spectrum/FFT.h"

namespace {
// Menu texts of the row items, in row order.
constexpr size_t kRowTexts[7] = {10477, 10528, 10579, 10936, 10987, 11038, 10630};
std::string StripAmp(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '&'), s.end());
  return s;
}
}  // namespace

TSpectrumValuesWindow::TSpectrumValuesWindow(TFFTEngine &engine, const TSettings &setting, int channels,
                                             QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), engine_(engine), setting_(setting), channels_(channels) {
  setObjectName("SpectrumValuesWindow");
  for (int c = 1; c <= 4; ++c) State.Channels[static_cast<size_t>(c)].FontSize = ScaledFontSizes[9];
  auto *box = new QVBoxLayout(this);
  box->setContentsMargins(3, 3, 3, 3);
  auto *bar = new QHBoxLayout();
  for (int k = 1; k <= 4; ++k) {
    ChannelButtons[k] = new QPushButton(QString::number(k), this);
    ChannelButtons[k]->setCheckable(true);
    ChannelButtons[k]->setFixedSize(18, 16);
    ChannelButtons[k]->setVisible(channels_ > 1 && k <= channels_);
    connect(ChannelButtons[k], &QPushButton::clicked, this, [this, k] { ChannelButtonClick(k); });
    bar->addWidget(ChannelButtons[k]);
  }
  ChannelButtons[1]->setChecked(true);
  ConfigBtn = new QPushButton("c", this);
  ConfigBtn->setFixedSize(18, 16);
  bar->addWidget(ConfigBtn);
  bar->addStretch();
  box->addLayout(bar);
  StringGrid = new QTableWidget(this);
  StringGrid->setObjectName("StringGrid");
  StringGrid->verticalHeader()->hide();
  StringGrid->horizontalHeader()->setStretchLastSection(true);
  StringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  StringGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  StringGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  box->addWidget(StringGrid);
  DisplayPopupMenu = new QMenu(this);
  // Row items, the column items, calculation and auto tracking; marks from
  // the active channel each time the menu opens.
  for (int r = 0; r < 7; ++r) {
    QAction *a = DisplayPopupMenu->addAction(QString());
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, r](bool on) {
      State.Channels[static_cast<size_t>(ActiveChannel)].Rows[static_cast<size_t>(r)] = on;
      UpdateValues();
    });
  }
  DisplayPopupMenu->addSeparator();
  const auto flag = [this](bool TSpectrumValuesChannel::*field, bool tracking) {
    QAction *a = DisplayPopupMenu->addAction(QString());
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, field, tracking](bool on) {
      State.Channels[static_cast<size_t>(ActiveChannel)].*field = on;
      UpdateValues();
      if (tracking && OnTrackingChange) OnTrackingChange();
    });
    return a;
  };
  flag(&TSpectrumValuesChannel::AutoTracking, true);
  flag(&TSpectrumValuesChannel::Calculate, false);
  flag(&TSpectrumValuesChannel::ShowName, false);
  flag(&TSpectrumValuesChannel::ShowValue, false);
  flag(&TSpectrumValuesChannel::ShowUnit, false);
  connect(DisplayPopupMenu, &QMenu::aboutToShow, this, [this] {
    const TSpectrumValuesChannel &c = State.Channels[static_cast<size_t>(ActiveChannel)];
    const auto acts = DisplayPopupMenu->actions();
    for (int r = 0; r < 7; ++r) acts[r]->setChecked(c.Rows[static_cast<size_t>(r)]);
    const bool marks[5] = {c.AutoTracking, c.Calculate, c.ShowName, c.ShowValue, c.ShowUnit};
    for (int i = 0; i < 5; ++i) acts[8 + i]->setChecked(marks[i]);
  });
  connect(ConfigBtn, &QPushButton::clicked, this,
          [this] { DisplayPopupMenu->popup(ConfigBtn->mapToGlobal(QPoint(0, ConfigBtn->height()))); });
  connect(StringGrid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &p) { DisplayPopupMenu->popup(StringGrid->viewport()->mapToGlobal(p)); });
  resize(300, 160);
}

std::array<std::string, 7> TSpectrumValuesWindow::RowNames() const {
  std::array<std::string, 7> names;
  for (int r = 0; r < 7; ++r) names[static_cast<size_t>(r)] = StripAmp(LangText::Menu(kRowTexts[r]));
  // The THD row is named "THD".
  names[vrDistortion] = StripAmp(LangText::App(18715));
  return names;
}

void TSpectrumValuesWindow::FillCaptions() {
  const auto acts = DisplayPopupMenu->actions();
  const auto names = RowNames();
  acts[vrDistortion]->setText(LangText::MenuQ(10630));
  for (int r = 0; r < 6; ++r) acts[r]->setText(LangText::Decode(names[static_cast<size_t>(r)]));
  const size_t flags[5] = {11650, 11701, 11752, 11803, 11854};
  for (int i = 0; i < 5; ++i) acts[8 + i]->setText(LangText::MenuQ(flags[i]));
  ConfigBtn->setText(LangText::AppQ(35254).isEmpty() ? "c" : LangText::AppQ(35254));
  UpdateValues();
}

void TSpectrumValuesWindow::UpdateValues() {
  const TSpectrumValuesChannel &ch = State.Channels[static_cast<size_t>(std::clamp(ActiveChannel, 1, 4))];
  const int c = std::clamp(ActiveChannel, 1, 4);
  TSpectrumValuesInput in;
  in.Engine = &engine_;
  in.Setting = &setting_;
  in.Channel = c;
  in.LeftCursorLine = LeftCursorLine;
  in.RightCursorLine = RightCursorLine;
  in.LeftCursorValue = LeftCursorValue;
  in.RightCursorValue = RightCursorValue;
  in.NyquistFrequency = MaxFrequency;
  in.DBMode = LogAxis;
  in.UnitsGain = UnitsGain[static_cast<size_t>(c)] != 0 ? UnitsGain[static_cast<size_t>(c)] : 1;
  in.ChannelUnits = ChannelUnits[static_cast<size_t>(c)];
  in.Decimals = Decimals[static_cast<size_t>(c)];
  in.MicroSign = MicroSign.str();
  // The grid's size follows the chosen rows and columns, never a stored count.
  const int cols = std::max(1, int(ch.ShowName) + int(ch.ShowValue) + int(ch.ShowUnit));
  StringGrid->setColumnCount(cols);
  StringGrid->setRowCount(ch.DataRows());
  QStringList header;
  if (ch.ShowName) header << LangText::AppQ(35365);
  if (ch.ShowValue) header << LangText::AppQ(35476);
  if (ch.ShowUnit) header << LangText::AppQ(35587);
  while (header.size() < cols) header << QString();
  StringGrid->setHorizontalHeaderLabels(header);
  if (!ch.Calculate) {
    const QString disabled = LangText::AppQ(35032);
    for (int r = 0; r < StringGrid->rowCount(); ++r)
      for (int k = 0; k < cols; ++k) StringGrid->setItem(r, k, new QTableWidgetItem(disabled));
    return;
  }
  const std::string thdUnit = setting_.THDPresentation() == tpdB ? "dB" : "%";
  const auto readouts = SpectrumReadouts(in, ch, engine_, RowNames(), LangText::App(28816), thdUnit);
  LeftCursorLine = in.LeftCursorLine;
  RightCursorLine = in.RightCursorLine;
  LeftCursorValue = in.LeftCursorValue;
  RightCursorValue = in.RightCursorValue;
  StringGrid->clearContents();
  for (size_t r = 0; r < readouts.size(); ++r) {
    int k = 0;
    if (ch.ShowName) StringGrid->setItem(int(r), k++, new QTableWidgetItem(LangText::Decode(readouts[r].Name)));
    if (ch.ShowValue) {
      auto *item = new QTableWidgetItem(LangText::Decode(readouts[r].Value));
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      StringGrid->setItem(int(r), k++, item);
    }
    if (ch.ShowUnit) StringGrid->setItem(int(r), k, new QTableWidgetItem(LangText::Decode(readouts[r].Unit)));
  }
  StringGrid->setStyleSheet(QString("QTableWidget { background: %1; }")
                                .arg(ColorToQColor(ch.BackgroundColor).name()));
}

int TSpectrumValuesWindow::SetChannel(int index) {
  if (index <= 0 || index == ActiveChannel) return index;
  if (index > channels_) return channels_;
  ChannelButtonClick(index);
  return index;
}

void TSpectrumValuesWindow::SetDisabledChannels(int mask) {
  if (mask == DisabledChannels) return;
  DisabledChannels = mask;
  for (int k = 1; k <= std::min(channels_, 4); ++k) ChannelButtons[k]->setEnabled((mask & (1 << (k - 1))) == 0);
}

void TSpectrumValuesWindow::ChannelButtonClick(int k) {
  for (int i = 1; i <= 4; ++i) ChannelButtons[i]->setChecked(i == k);
  if (k == ActiveChannel) return;
  ActiveChannel = k;
  Channel = k;
  if (OnChannelChange) OnChannelChange();
  FillCaptions();
  if (OnTrackingChange) OnTrackingChange();
}

void TSpectrumValuesWindow::closeEvent(QCloseEvent *e) {
  QWidget::closeEvent(e);
  if (OnClose) OnClose();
}

bool TSpectrumValuesWindow::WriteSections(const std::string &fileName) {
  return WriteSpectrumValuesSections(fileName, SectionPrefix, channels_, State);
}

void TSpectrumValuesWindow::ReadSections(const std::string &fileName) {
  const int before = ActiveChannel;
  if (!ReadSpectrumValuesSections(fileName, SectionPrefix, channels_, ScaledFontSizes[9], State)) return;
  const int stored = ActiveChannel;
  ActiveChannel = before;
  if (stored >= 1 && stored <= channels_) ChannelButtonClick(stored);
  UpdateValues();
}
