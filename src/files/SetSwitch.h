// Replacing the files of a set (DAT, REF, table, GEG) as one. A journal
// naming every file is made durable first, then each file goes to a
// temporary beside the file it replaces, and only then are they renamed into
// place, in the order added. The writer holds a lock on its journals for the
// whole switch (the kernel drops it when the writer dies). A switch cut short
// by a kill or a failed rename is completed by the next save or opening of
// that set, or undone when it had not begun, so every file
// of the set is new or every one is old. Used by WriteDataFile and the
// voltmeter's log companions.
#pragma once

#include <string>
#include <vector>

// The files of a data set as a save writes them, in the order it switches
// them: the DAT (a voltmeter log's stays in place), the REF, the spectrum's
// table (only with a spectrum's save), the GEG last, as it holds the check of
// the others.
struct TSetNames {
  std::string Dat, Ref, Table, Geg;
};
// The set of the DAT with these companions; the table's name follows from
// the DAT's.
TSetNames SetNames(const std::string &dat, const std::string &ref, const std::string &geg);

class TSetSwitch {
 public:
  // set: the set the files switched belong to; the GEG (added last) holds
  // the check of its DAT, which may be one of the files switched or stay in
  // place (a voltmeter log).
  explicit TSetSwitch(TSetNames set) : set_(std::move(set)) {}
  // In the order of the renames: the set's GEG last, as it holds the check
  // of the others.
  void Add(const std::string &name, std::string data);
  // Throws EFileError naming the user's file. A failure before the renames
  // changes nothing; one between them leaves the switch to be completed.
  void Commit();

 private:
  struct TMember {
    std::string name, data;
  };
  TSetNames set_;
  std::vector<TMember> members_;
};

// What every opening and every save of a set runs before it looks at the
// set: completes a save of this set that a writer now gone had cut short, in
// the folder of its files (never where a link at a name leads), or removes
// what a save not begun left. Every name it acts on is one the writer makes
// for this set; a journal naming anything else, or whose journals in other
// folders are missing, held or differ, is left where it is with one line on
// stderr, and nothing is touched in any folder. A save is completed only
// when its new GEG holds the check of the DAT and REF it completes with (the
// REF's keys too), each file read no further than its kind holds. Saves of
// other sets there with nothing left to rename (not begun, or every file in
// place) are removed, as those sets are whole. Never throws.
void RecoverSetSave(const TSetNames &set);
