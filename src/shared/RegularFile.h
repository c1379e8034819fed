// Reading a file that a user or another program named. Only a regular file is
// opened, and without blocking: a FIFO or a device in its place would hang the
// window or act on the device. A file far larger than its format can hold is
// refused before a byte of it is read. Every reader of such a file uses this.
#pragma once

#include <cstdint>
#include <string>

#include "shared/FileFault.h"

namespace RegularFile {

// Caps: INI files (settings, data-set companions, "Quorel.ini", calibration),
// the language files, and small text files such as "dealer.nfo".
inline constexpr std::uint64_t MaxIniFile = 4u << 20;
inline constexpr std::uint64_t MaxLanguageFile = 16u << 20;
inline constexpr std::uint64_t MaxTextFile = 1u << 20;

enum TStatus : uint8_t { rfOk, rfMissing, rfFailed };

// Checks name without opening it for long: a regular file of at most
// maxBytes. Why: the reason of rfFailed (EnglishText gives it in words).
TStatus Check(const std::string &name, std::uint64_t maxBytes, TFileFault *why = nullptr);

// The whole file, read only when Check passes (checked again on the opened
// file, so that nothing swapped in between is read).
TStatus Read(const std::string &name, std::uint64_t maxBytes, std::string &data, TFileFault *why = nullptr);

}  // namespace RegularFile
