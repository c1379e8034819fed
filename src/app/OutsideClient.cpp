#include "app/OutsideClient.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "app/OutsideMessages.h"

namespace OutsideMessages {

namespace {

// Connects fd to addr: at once, or, when the program's queue of waiting
// connections is full (a flood of them), when there is room, waiting at most
// timeoutMs (without limit when negative). A program that was there and
// went while it was waited for has ended.
enum TConnected : uint8_t { cnYes, cnNobody, cnFull, cnEnded };
TConnected ConnectTo(int fd, const sockaddr *addr, socklen_t len, int timeoutMs) {
  // The limit of the wait for room, and of sending the message after.
  if (timeoutMs >= 0) {
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    if (timeoutMs == 0) tv.tv_usec = 1000;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  int err = 0;
  while ((err = ::connect(fd, addr, len) == 0 ? 0 : errno) == EINTR) {
  }
  ::fcntl(fd, F_SETFL, flags);
  if (err == 0) return cnYes;
  if (err != EAGAIN) return cnNobody;
  while (::connect(fd, addr, len) != 0) {
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EINPROGRESS || errno == ETIMEDOUT ? cnFull : cnEnded;
  }
  return cnYes;
}

// One message over a connected socket of a program of this user: the frame
// out, then its answer in, within what is left of timeoutMs.
TSendResult Talk(int fd, const std::string &body, std::string &answer, int timeoutMs,
                 std::chrono::steady_clock::time_point start, const std::function<void()> &stillWaiting) {
  const auto left = [&]() -> int {
    if (timeoutMs < 0) return -1;
    const auto spent =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    return static_cast<int>(std::max<long long>(0, timeoutMs - spent));
  };
  const std::string frame = Frame(body);
  for (std::size_t done = 0; done < frame.size();) {
    const ssize_t n = ::send(fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return srNoAnswer;
    if (n <= 0) return srEnded;
    done += static_cast<std::size_t>(n);
  }
  // Each step has its limit: the answer's runs from the moment it was asked for.
  start = std::chrono::steady_clock::now();
  std::string in;
  // Whether the answer is in whole; false for ever past a length too large.
  bool tooLarge = false;
  const auto whole = [&]() {
    if (in.size() < 4) return false;
    const uint32_t n = FrameLength(in.data());
    tooLarge = n > MaxFrame;
    if (tooLarge || in.size() < 4 + n) return false;
    answer.assign(in, 4, n);
    return true;
  };
  bool noticed = !stillWaiting;
  for (;;) {
    if (whole()) return srAnswered;
    if (tooLarge) return srNoAnswer;
    int wait = left();
    if (wait == 0) {
      // Given up: the message is withdrawn, so that a program answering
      // later (continued, its window free again) does not carry out what
      // this start tells its user was not done; an answer already there counts.
      const std::string withdrawn = Frame(WithdrawnBody);
      (void)!::send(fd, withdrawn.data(), withdrawn.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      char buf[4 + MaxFrame];
      for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT)) > 0;) in.append(buf, static_cast<std::size_t>(n));
      return whole() ? srAnswered : srNoAnswer;
    }
    // Said once a second on: a program still starting answers only then. Not a limit.
    if (!noticed) wait = wait < 0 ? 1000 : std::min(wait, 1000);
    pollfd pfd{fd, POLLIN, 0};
    const int ready = ::poll(&pfd, 1, wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return srNoAnswer;
    if (ready == 0) {
      if (!noticed) {
        noticed = true;
        stillWaiting();
      }
      continue;
    }
    char buf[4 + MaxFrame];
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    // Closed before its answer: the program ended (or dropped the message).
    if (n <= 0) return srEnded;
    in.append(buf, static_cast<std::size_t>(n));
  }
}

// Sends over a connection to addr when a program of this user listens there;
// srNoProgram when nobody does (nothing is sent); srForeign, with why, when
// another user's process listens (nothing is sent either).
TSendResult SendTo(const sockaddr *addr, socklen_t len, const std::string &shown, const std::string &body,
                   std::string &answer, int timeoutMs, std::string *error, const std::function<void()> &stillWaiting) {
  const auto start = std::chrono::steady_clock::now();
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return srNoProgram;
  TSendResult result = srNoProgram;
  switch (ConnectTo(fd, addr, len, timeoutMs)) {
    case cnNobody: break;
    case cnFull: result = srNoAnswer; break;
    case cnEnded: result = srEnded; break;
    case cnYes: {
      // Who listens is checked before a byte is sent.
      ucred cred{};
      socklen_t credLen = sizeof cred;
      if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &credLen) != 0 || credLen != sizeof cred) {
        result = srForeign;
        if (error) *error = shown + ": whose program listens there cannot be learnt; nothing was sent";
      } else if (cred.uid != getuid()) {
        result = srForeign;
        if (error)
          *error = shown + ": a program of another user (" + std::to_string(cred.uid) + ") listens there; nothing was sent";
      } else {
        result = Talk(fd, body, answer, timeoutMs, start, stillWaiting);
      }
      break;
    }
  }
  ::close(fd);
  return result;
}

}  // namespace

TSendResult Send(const std::string &body, std::string &answer, int timeoutMs, const std::string &path,
                 std::string *error, const std::function<void()> &stillWaiting) {
  const TSocketAddress address(path);
  if (!address.Valid()) return srNoProgram;
  return SendTo(address.Address(), address.Length(), path, body, answer, timeoutMs, error, stillWaiting);
}

TSendResult Send(const std::string &body, std::string &answer, int timeoutMs, std::string *error,
                 const std::function<void()> &stillWaiting) {
  if (error) error->clear();
  // The socket beside this user's lock, whatever the environment of either.
  std::string why;
  const std::string path = SocketPath(&why, false);
  if (path.empty()) {
    if (error) *error = why;
    return srNoProgram;
  }
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return srNoProgram;
  return Send(body, answer, timeoutMs, path, error, stillWaiting);
}

}  // namespace OutsideMessages
