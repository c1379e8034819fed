// The journal of an interrupted save as the program writes it, for tests that
// craft one: NUL-separated fields, the journals (the one beside the GEG
// first), the renames (temporary, file) in order, the set's DAT, "end".
#pragma once

#include <string>
#include <utility>
#include <vector>

inline std::string SetJournalText(const std::vector<std::string> &journals,
                                  const std::vector<std::pair<std::string, std::string>> &renames,
                                  const std::string &dat) {
  std::string t;
  auto field = [&t](const std::string &f) {
    t += f;
    t += '\0';
  };
  field("travune set switch 2");
  field(std::to_string(journals.size()));
  for (const std::string &j : journals) field(j);
  field(std::to_string(renames.size()));
  for (const auto &[temp, file] : renames) {
    field(temp);
    field(file);
  }
  field(dat);
  field("end");
  return t;
}
