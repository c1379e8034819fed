// Ties the files of a data set together: the GEG file records the size and
// the CRC-32 of its DAT file in a section of its own, so a set whose save was
// interrupted (a new DAT beside an old GEG) is refused on opening instead of
// being shown with another record's scaling. Older readers ignore the section.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// IEEE 802.3 CRC-32 (the one of zip and PNG).
uint32_t Crc32(std::string_view data);

class TIniFile;

// Writes the section for dat into a GEG file being built in memory.
void WriteDataSetCheck(TIniFile &geg, std::string_view dat);
// Throws EDataFileError when gegName has the section and dat does not match
// it; a GEG file without the section passes.
void VerifyDataSetCheck(const std::string &gegName, std::string_view dat, const std::string &datName);
