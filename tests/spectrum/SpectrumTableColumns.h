// A saved spectrum table read back by the tests: the frequency and value of
// every line of one named column.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "TestLocale.h"

struct TTableColumn {
  std::vector<double> Frequency, Value;
  // The first line holding the largest value.
  size_t Peak() const { return size_t(std::max_element(Value.begin(), Value.end()) - Value.begin()); }
};

inline TTableColumn TableColumnOf(const std::string &table, const std::string &name) {
  TTableColumn out;
  std::istringstream in(table);
  int column = -1;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(";   | Frequency", 0) == 0) {
      std::istringstream cells(line);
      std::string cell;
      for (int k = 0; std::getline(cells, cell, '|'); ++k)
        if (cell.find(name + ":") != std::string::npos) column = k - 2;
      continue;
    }
    if (line.empty() || line[0] == ';' || column < 0) continue;
    std::istringstream cells(line);
    std::vector<double> row;
    for (std::string cell; std::getline(cells, cell, ',');)
      if (cell.find_first_not_of(" \r") != std::string::npos) row.push_back(CNumber(cell));
    out.Frequency.push_back(row.at(1));
    out.Value.push_back(row.at(size_t(2 + column)));
  }
  return out;
}
