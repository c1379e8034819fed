// Messages from other programs, the protocol: what a message may say and how
// it is framed, where the program's socket is, and whose peer is served. The
// lock (ProgramLock.h) decides which process is the program, the server
// (OutsideServer.h) what it answers, the client (OutsideClient.h) how another
// process reaches it. Messages are framed (a 4-byte big-endian length, then
// the command on the first line, its argument after it): UTF-8 text, but for
// a file name, which is the file system's bytes whatever they are. They are
// checked where they enter; anything else is ignored and logged.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <string>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <vector>

enum TOutsideCommand : uint8_t { ocIdentify, ocOpenFile, ocOpenLines, ocPause, ocResume };

struct TOutsideMessage {
  TOutsideCommand Command = ocIdentify;
  std::string Argument;  // the file name, or the forwarded lines
};

namespace OutsideMessages {

// Caps of the message texts: one file name, the forwarded lines.
inline constexpr size_t MaxFileName = 255;
inline constexpr size_t MaxLines = 512;
// The longest frame body: the longest command word, a line break and lines.
inline constexpr size_t MaxFrame = 16 + MaxLines;
// Added to the instrument's model code in the answer to "identify"; whoever
// checks the answer uses the same value.
inline constexpr uint32_t Handshake = 0x51A70000u;

// The program's socket: beside its lock (ProgramLock.h), made by the lock's
// holder; empty with why when the lock's folder is not to be had (a client,
// create false, gets no why when the folder is missing: no program listens).
std::string SocketPath(std::string *error = nullptr, bool create = true);
// The user's home folder, where the user's own settings live: $HOME when it
// is a folder of this user, else the one the user database names; as the
// kernel finds it (no link, "." or "..").
// A home that does not exist or takes no files (a service account's): a
// stand-in of this user's alone, the one a program of the user runs from
// first, else the runtime folder "/run/user/<uid>", else "/tmp/travune-<uid>"
// or "/tmp/travune-<uid>-XXXXXX" (made 0700 by a name nobody can foresee).
std::string HomeFolder();
// Where the program runs from when the user's home cannot be used, in words
// (for the start's message); empty when it is the home.
std::string HomeNote();
// The program keeps the stand-in it took for as long as it runs: one that
// appears later (a runtime folder at a login) makes no second program, as
// starts look for the program in each stand-in of the user's.
void KeepStandIn();
// Folders at a stand-in's name that another user made (or that are not
// private), in words; empty when there are none.
std::string StandInNote();
// Tests put the runtime folder and the temporary folder elsewhere.
void OverrideStandInPlaces(const std::string &runtime, const std::string &temp);
// The first folder on the way to dir (as named and as the kernel finds it),
// or a link on it, that another user may change, so that what dir names
// could be swapped under this user; empty when there is none.
std::string ForeignAbove(const std::string &dir);

// The address of the socket file at path, however long the path: one too
// long for an address is reached through a descriptor of its folder
// ("/proc/self/fd/N/name"), held while the address lives.
class TSocketAddress {
 public:
  explicit TSocketAddress(const std::string &path);
  ~TSocketAddress();
  TSocketAddress(const TSocketAddress &) = delete;
  TSocketAddress &operator=(const TSocketAddress &) = delete;
  bool Valid() const { return length_ > 0; }
  const sockaddr *Address() const { return reinterpret_cast<const sockaddr *>(&addr_); }
  socklen_t Length() const { return length_; }

 private:
  sockaddr_un addr_{};
  socklen_t length_ = 0;
  int folder_ = -1;
};

// Checks one frame body; nullopt (with the reason) when it is refused.
std::optional<TOutsideMessage> Parse(const std::string &body, std::string *reason = nullptr);
// A name another program may have us open: absolute, a regular file (not a
// link to one), no quote or control character (C0, DEL, C1) in it.
bool AcceptableFileName(const std::string &name, std::string *reason = nullptr);
// The peer on a connected local socket runs as user uid.
bool PeerIsUser(int fd, uid_t uid);
// The lines of a forwarded text: CR and LF separate lines.
std::vector<std::string> SplitLines(const std::string &text);

// Frames a body: length then text.
std::string Frame(const std::string &body);
// The body length a frame's first four bytes declare.
uint32_t FrameLength(const char *head);

// What a sender that stops waiting for its answer sends after its message
// (its user is told that nothing was done): a message so followed is not
// carried out. A sender that sends and goes without it is served.
inline constexpr const char *WithdrawnBody = "withdrawn";
// Whether the bytes after a message are its withdrawal; said on stderr
// when they are (the message is then dropped).
bool Withdrawn(std::string_view after);

// Answers beginning so are refusals; anything else is the program's answer.
inline constexpr const char *RefusedPrefix = "REFUSED ";
inline constexpr const char *ErrorPrefix = "ERROR ";
bool IsRefusal(const std::string &answer);
// The answer of a program that is ending: a start waits for its end and
// then runs, or hands its file to the next program.
inline constexpr const char *EndingAnswer = "ERROR the program is ending";

}  // namespace OutsideMessages

// The three sides, each a unit of its own.
#include "app/OutsideClient.h"
#include "app/OutsideServer.h"
#include "app/ProgramLock.h"
