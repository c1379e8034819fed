// The client side of the messages from outside: how another process (a
// script's "--send", a second start) reaches this user's program and what
// it reports. It decides only what the outcome was: answered, no program,
// another user's listener (nothing is sent), no answer in time, or the
// program ended before it answered.
#pragma once

#include <functional>
#include <string>

namespace OutsideMessages {

enum TSendResult : uint8_t { srAnswered, srNoProgram, srNoAnswer, srForeign, srEnded };

// Sends one message to the program listening at path and waits for its
// answer: each step (the connection, a program whose queue of connections is
// full waited for; the message out; its answer) at most timeoutMs, without
// limit when negative. Who
// listens is asked of the kernel first: a process of another user gets
// nothing (srForeign, error says so). A connection closed before the whole
// answer came is srEnded: the program ended (or dropped it), it did not keep
// the sender waiting. stillWaiting is called once when no answer has come
// after a second.
TSendResult Send(const std::string &body, std::string &answer, int timeoutMs, const std::string &path,
                 std::string *error = nullptr, const std::function<void()> &stillWaiting = {});
// The same to this user's program, at its socket beside its lock; a lock
// folder that cannot be had gives srNoProgram with its reason in error.
TSendResult Send(const std::string &body, std::string &answer, int timeoutMs = 10000, std::string *error = nullptr,
                 const std::function<void()> &stillWaiting = {});

}  // namespace OutsideMessages
