// Replacing the files of a set (DAT, REF, table, GEG) as one. A journal
// naming every file is made durable first, then each file goes to a
// temporary beside the file it replaces, and only then are they renamed into
// place, in the order added. The writer holds a lock on its journals for the
// whole switch (the kernel drops it when the writer dies). A switch cut short
// by a kill or a failed rename is completed from its journal by the next save
// or opening in that folder, or undone when it had not begun, so every file
// of the set is new or every one is old. Used by WriteDataFile and the
// voltmeter's log companions.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

class TSetSwitch {
 public:
  // datName: the set's DAT, whose check the GEG (added last) holds; it may be
  // one of the files switched or stay in place (a voltmeter log).
  explicit TSetSwitch(std::string datName) : dat_(std::move(datName)) {}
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
  std::string dat_;
  std::vector<TMember> members_;
};

// Completes the switches in dir that writers now gone had begun, and removes
// what those that had not begun left. Acts only on a journal this program
// could have written for a save in that folder, and on nothing it does not
// name; a journal that is damaged or names anything else is left where it is,
// with one line on stderr. Never throws.
void RecoverSetSwitches(const std::string &dir);
// The same for the folder of each file (where its links lead): what every
// opening of a set runs before it looks at the set.
void RecoverSetSwitchesOf(std::initializer_list<std::string> files);
