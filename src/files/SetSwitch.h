// Replacing the files of a set (DAT, REF, table, GEG) as one. Each file goes
// to a temporary beside the file it replaces; a journal naming them all is
// made durable; only then are they renamed into place, in the order added.
// A switch cut short by a kill or a failed rename is completed from its
// journal by the next save or opening in that folder, so every file of the
// set is new or every one is old. Used by WriteDataFile and the voltmeter's
// log companions.
#pragma once

#include <string>
#include <vector>

class TSetSwitch {
 public:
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
  std::vector<TMember> members_;
};

// Completes the switches in dir that writers now gone had begun, and removes
// the temporaries of those that had not begun. Never throws.
void RecoverSetSwitches(const std::string &dir);
