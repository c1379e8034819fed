// A folder's entries by the file system's bytes, for the program's own file
// choosers and folder trees: a name that is not valid UTF-8 (written by an
// older tool, copied from another disk) is listed, shown and returned whole.
#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

struct TFolderEntry {
  std::string Name;  // the file system's bytes
  bool Folder = false;
};

// Every entry but "." and "..", folders first, each group in the order of
// its shown names. Links are listed as what they lead to. False with the
// system's reason where the folder cannot be read.
bool ListFolder(const std::string &folder, std::vector<TFolderEntry> &entries, std::string *why = nullptr);

// UTF-8 as it is; a byte that is no text is shown as U+FFFD.
QString ShownFileName(std::string_view bytes);

// The folder and a name within it; an absolute name stands alone.
std::string JoinFileName(const std::string &folder, const std::string &name);

// The folder that holds a path ("/" for "/" itself).
std::string ParentFolder(const std::string &path);

// Without a closing '/' (but "/" itself), so that paths compare.
std::string CleanFolder(std::string folder);

// The mount point a path lies on, by its bytes ("/" where none is found).
std::string MountRootOf(const std::string &path);

bool IsFolder(const std::string &path);
bool IsFile(const std::string &path);

// Whether a name matches one of a filter's patterns ("*.DAT *.dat", or
// separated by ';'), case-insensitively, by its bytes.
bool MatchesFilePatterns(const std::string &name, const std::string &patterns);
