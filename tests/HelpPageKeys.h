// The keys a window's table on the help page lists, read from the page the
// build puts beside the program: "<kbd>X</kbd>" cells, with "a–b" standing for
// the keys between. Key codes as the windows' key handlers take them. Rows
// that say "four-channel instruments only" are read apart: fourChannel picks
// them, else the others.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <set>

#include "TestSupport.h"

inline std::set<uint16_t> HelpPageKeys(const QString &tag, bool fourChannel = false) {
  std::set<uint16_t> listed;
  QFile f(QString::fromStdString(BinDirFile("Lexi001.html")));
  if (!f.open(QIODevice::ReadOnly)) return listed;
  const QString table =
      QString::fromUtf8(f.readAll()).section("id=\"" + tag + "\"", 1).section("</table>", 0, 0);
  const std::map<QString, uint16_t> named = {
      {"Space", 0x20}, {"&uarr;", 0x26}, {"&darr;", 0x28}, {"&larr;", 0x25}, {"&rarr;", 0x27},
      {"F1", 0x70},    {"F3", 0x72},     {"F4", 0x73},     {"F5", 0x74},     {"F6", 0x75},
      {"F7", 0x76},    {"F8", 0x77},     {"F11", 0x7A},    {"F12", 0x7B}};
  for (const QString &row : table.split("<tr>").mid(2)) {
    if (row.contains("four-channel instruments only") != fourChannel) continue;
    const QString cell = row.section("<td>", 1).section("</td>", 0, 0);
    const QStringList parts = cell.split("<kbd>").mid(1);
    for (int i = 0; i < parts.size(); ++i) {
      const QString k = parts[i].section("</kbd>", 0, 0);
      if (k.isEmpty() || k == "Shift" || k == "Ctrl" || k == "Alt") continue;
      const uint16_t code = named.count(k) ? named.at(k) : uint16_t(k.at(0).toUpper().unicode());
      listed.insert(code);
      if (parts[i].section("</kbd>", 1).startsWith("&ndash;") && i + 1 < parts.size()) {
        const QString last = parts[i + 1].section("</kbd>", 0, 0);
        const uint16_t end = named.count(last) ? named.at(last) : uint16_t(last.at(0).toUpper().unicode());
        for (uint16_t c = code + 1; c < end; ++c) listed.insert(c);
      }
    }
  }
  return listed;
}

// Every key a window may be given: digits, letters, F1..F12, space and arrows.
inline std::set<uint16_t> AllWindowKeys() {
  std::set<uint16_t> all;
  for (uint16_t k = '0'; k <= '9'; ++k) all.insert(k);
  for (uint16_t k = 'A'; k <= 'Z'; ++k) all.insert(k);
  for (uint16_t k = 0x70; k <= 0x7B; ++k) all.insert(k);
  for (uint16_t k : {0x20, 0x25, 0x26, 0x27, 0x28}) all.insert(k);
  return all;
}
