// Ties the files of a data set together: the GEG file records the size and
// the CRC-32 of its DAT file (and of its REF file) in a section of its own,
// so a set whose files come from different saves (a new DAT beside an old
// GEG, a log beside another run's settings) is refused on opening instead of
// being shown with another record's scaling. Older readers ignore the section.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shared/KeyTable.h"

// IEEE 802.3 CRC-32 (the one of zip and PNG); crc continues an earlier one.
uint32_t Crc32(std::string_view data, uint32_t crc = 0);

struct TFileCheck {
  uint64_t Size = 0;
  uint32_t Crc = 0;
};
TFileCheck FileCheckOf(std::string_view data);
// Of a file read in pieces (a long voltmeter log), no regular file of at most
// maxBytes refused before a byte is read; throws EFileError.
TFileCheck FileCheckOfFile(const std::string &name, uint64_t maxBytes);

class TIniFile;

// The keys of the GEG file's check section.
TKeyTable DataSetCheckKeys();

// Writes the section for dat (and ref, when given) into a GEG file being
// built in memory.
void WriteDataSetCheck(TIniFile &geg, const TFileCheck &dat, const TFileCheck *ref = nullptr);
inline void WriteDataSetCheck(TIniFile &geg, std::string_view dat) { WriteDataSetCheck(geg, FileCheckOf(dat)); }
// Whether gegName holds the section; throws EIniFileError when it cannot be read.
bool HasDataSetCheck(const std::string &gegName);
// Throws EDataFileError when gegName has the section and dat, or the REF
// file refName (when the section has its keys), does not match it; a GEG
// file without the section passes. A REF of another size than the section
// gives is refused unread, one larger than a settings file is refused by
// size (EFileError). refKeysNeeded: a section without the REF's keys does not
// match either (what completes a save must cover every file it puts in place).
void VerifyDataSetCheck(const std::string &gegName, const TFileCheck &dat, const std::string &datName,
                        const std::string &refName = {}, bool refKeysNeeded = false);
inline void VerifyDataSetCheck(const std::string &gegName, std::string_view dat, const std::string &datName,
                               const std::string &refName = {}) {
  VerifyDataSetCheck(gegName, FileCheckOf(dat), datName, refName);
}
// The same for a DAT file not read yet: one of another size is refused
// without reading it, one larger than datCap (its kind's cap) by its size.
// Throws EFileError when it cannot be read.
void VerifyDataSetCheckOfFile(const std::string &gegName, const std::string &datName, uint64_t datCap,
                              const std::string &refName = {}, bool refKeysNeeded = false);
