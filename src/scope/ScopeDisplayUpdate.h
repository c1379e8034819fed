// The scope's work after every record and for every redraw from the held
// record: averaging readout, automatic trigger level and hysteresis, envelope
// bookkeeping, the steps of the auto setup, and the mapping of the channels,
// references and math trace into the plot's point buffers and their drawing.
#pragma once

#include <array>
#include <vector>

#include "scope/ScopeHost.h"
#include "scope/ScopeState.h"
#include "scope/ScopeTraceMapper.h"
#include "shared/Settings.h"

class TScopeDisplayUpdate {
 public:
  // One update. `setting` is the live settings, `record` those the samples
  // are drawn with (the live ones with the held record's length, rates and
  // ranges), `referenceSetting` the scaling in force when the references
  // were stored; `newRecord` is false for a redraw of the record already shown.
  void Run(TScopeState &state, TSettings &setting, const TSettings &record, const TSettings &referenceSetting,
           IScopeHost &host, bool newRecord = true);
  void Run(TScopeState &state, TSettings &setting, const TSettings &referenceSetting, IScopeHost &host,
           bool newRecord = true) {
    Run(state, setting, setting, referenceSetting, host, newRecord);
  }

  // The scale of trace 1..4 computed by the last update (tests, cursors).
  const TTraceScale &ChannelScaleOf(int ch) const { return scales_[ch]; }
  const TScopeTraceMapper &Mapper() const { return mapper_; }
  // The channel the auto setup counts periods on (0: none).
  static int PeriodChannel(const TSettings &setting);
  // The averaging readout ("Measurement 2 of 8"), in the language's code page.
  static std::string AverageReadout(const TSettings &setting, const IScopeHost &host);

 private:
  void ComputeChannelScale(int ch, bool xy, const TSettings &setting, const IScopePlot &plot);
  void MapYt(const TSettings &setting, IScopeHost &host, IScopePlot &plot, bool accumulate);
  void ComputeReferencePoints(int trace, const TSettings &setting, const TSettings &ref,
                              IScopeHost &host, IScopePlot &plot, const TScopeView &view);
  void ComputeXYReferencePoints(const TSettings &setting, const TSettings &ref, IScopeHost &host,
                                IScopePlot &plot);
  void AutoTriggerValues(const TSettings &setting, IScopeHost &host);
  // Rows of reference r on a plot of `height` (-Width for the XY x axis): its
  // stored view, or its channel's axis when references follow the channels.
  static TTraceScale ReferenceRowsOf(int r, int height, const TSettings &setting, const TSettings &ref);

  TScopeTraceMapper mapper_;
  // References of another frame than the record's, each on its own columns.
  std::array<TScopeTraceMapper, 5> refMappers_;
  std::array<TTraceScale, 5> scales_{};
  // The rows each reference's points were last made with (Yt 1..4, XY across
  // and up).
  std::array<TTraceScale, 5> refRows_{};
  std::array<TTraceScale, 2> xyRefRows_{};
  // Unrounded stroke ends per column of channels 1..4, for the math trace.
  std::array<std::vector<Extended>, 5> low_, high_;
};
