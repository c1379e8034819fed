// The one way the program asks the print service (the requests of
// PrinterInfo.h, and anything else that talks to it): each request runs on a
// thread of its own and its answer comes back as an event on the GUI thread,
// or, when the service has not answered within the request's limit, the
// answer that it did not. The GUI never waits on the service: a step that
// needs the answer before it goes on lets the events run meanwhile (Await),
// and only a step the user started may do that, never a timer's or a
// socket's handler.
//
// A worker runs the print library and the program's own code only, never a
// Qt class: its answer reaches the GUI thread through the gate, which drops
// it once the application is going. The program ends through EndProcess:
// every request still out is abandoned there, and a worker still inside the
// print library never sees the exit tear that library (or anything else)
// down under it.
#pragma once

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace PrintService {

enum TRequestKind { rkList, rkDetails, rkSubmit, rkJobState, rkCancel };

// The longest a request of the kind may take before it counts as not
// answered (ms): a few stalls of the connection, more for a document.
int LimitMs(TRequestKind kind);

// Runs on the GUI thread as each request starts (tests stop the service at a
// chosen kind of request with it).
extern std::function<void(TRequestKind)> OnRequest;
// Requests started and not yet answered or given up.
int Outstanding();
// Worker threads that have not finished yet (answered or not).
int Running();

// The program is ending: no request starts any more and no answer is
// delivered. Returns the workers still running.
int Close();
// Ends the process with `code` once the program's own work is done (the
// windows gone): a normal exit when no worker is left, else an end that runs
// no exit handler of any library while a worker may still be inside one.
[[noreturn]] void EndProcess(int code);

namespace detail {
// Starts `work` on a thread of its own; it hands its result over through
// `post`, which runs `deliver` on the GUI thread unless the program is ending.
// False, without starting anything, once the program is ending.
bool Start(TRequestKind kind, std::function<void()> work);
void Post(std::function<void()> deliver);
void Ended();
void Later(int ms, std::function<void()> f);
}  // namespace detail

// Gives a request up: its answer (none) is delivered at once and a later
// result is dropped.
using TGiveUp = std::function<void()>;

// Runs `request` off the GUI thread. `answer` runs on the GUI thread with the
// result, or with none when the service did not answer within the kind's
// limit; `abandoned` tells the request that its result will be dropped (a
// job it created must then not be left behind). `answer` does not run once
// `context` is gone.
// `late`, when given, gets a result that came after the answer was given up
// (a job submitted too late to be followed).
template <class R>
TGiveUp Ask(TRequestKind kind, QObject *context, std::function<R(const std::atomic<bool> &abandoned)> request,
            std::function<void(std::optional<R>)> answer, std::function<void(R)> late = {}) {
  struct TState {
    std::atomic<bool> abandoned{false};
    bool answered = false;  // GUI thread only
    std::function<void(std::optional<R>)> answer;
  };
  auto state = std::make_shared<TState>();
  state->answer = std::move(answer);
  QPointer<QObject> alive(context);
  auto finish = [state, alive, late](std::optional<R> r) {
    if (state->answered) {
      if (late && r) late(std::move(*r));
      return;
    }
    state->answered = true;
    state->abandoned = true;
    detail::Ended();
    if (alive) state->answer(std::move(r));
  };
  const bool started = detail::Start(kind, [state, request = std::move(request), finish]() mutable {
    auto result = std::make_shared<std::optional<R>>(request(state->abandoned));
    detail::Post([finish, result] { finish(std::move(*result)); });
  });
  if (!started) {
    // An ending program asks nothing: the answer is none, at once.
    state->answered = true;
    state->abandoned = true;
    if (alive) state->answer(std::nullopt);
    return [] {};
  }
  detail::Later(LimitMs(kind), [finish] { finish(std::nullopt); });
  return [finish] { finish(std::nullopt); };
}

// Asks and lets the events run through `pump` until the answer is there, or
// until `giveUp` says that it is no longer wanted (then none).
template <class R>
std::optional<R> Await(TRequestKind kind, QObject *context, std::function<R(const std::atomic<bool> &abandoned)> request,
                       const std::function<void()> &pump, const std::function<bool()> &giveUp = {},
                       std::function<void(R)> late = {}) {
  auto got = std::make_shared<std::optional<std::optional<R>>>();
  const TGiveUp stop = Ask<R>(kind, context, std::move(request), [got](std::optional<R> r) { *got = std::move(r); }, std::move(late));
  while (!got->has_value()) {
    if (giveUp && giveUp()) {
      stop();
      break;
    }
    pump();
  }
  return got->has_value() ? std::move(**got) : std::nullopt;
}

}  // namespace PrintService
