#include "files/print/PrintService.h"

#include <QCoreApplication>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <list>
#include <mutex>
#include <thread>

#include "files/print/PrinterInfo.h"

namespace PrintService {

std::function<void(TRequestKind)> OnRequest;

namespace {

int outstanding = 0;  // GUI thread only

// A worker and whether it has left its work (the thread then only returns).
struct TWorker {
  std::thread Thread;
  std::shared_ptr<std::atomic<bool>> Done = std::make_shared<std::atomic<bool>>(false);
};

// Guards closed and the workers' list. Workers that finish while the program
// ends post nothing any more. Both outlive every worker: never destroyed, so
// that no exit destroys a thread still running or a lock it takes.
std::mutex &gateMutex = *new std::mutex;
bool closed = false;
std::list<TWorker> &workers = *new std::list<TWorker>;

// Joins the workers that are done (their threads only return): a finished
// worker's thread is never left behind. Under gateMutex.
void ReapFinished() {
  for (auto it = workers.begin(); it != workers.end();) {
    if (it->Done->load()) {
      it->Thread.join();
      it = workers.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace

int LimitMs(TRequestKind kind) {
  const int stall = PrintServiceStallMs();
  return kind == rkSubmit ? 10 * stall : 2 * stall + 1000;
}

int Outstanding() { return outstanding; }

int Running() {
  const std::lock_guard<std::mutex> lock(gateMutex);
  ReapFinished();
  return int(workers.size());
}

int Close() {
  const std::lock_guard<std::mutex> lock(gateMutex);
  closed = true;
  ReapFinished();
  return int(workers.size());
}

void EndProcess(int code) {
  const bool left = Close() > 0;
  if (!left) std::exit(code);
  // A worker still waits inside the print library for a service that does
  // not answer: exit() would run the libraries' and the program's exit
  // handlers and destructors while it is in there. The program's own work is
  // done and every file it wrote is closed; what remains goes with the process.
  std::fflush(nullptr);
  ::_exit(code);
}

namespace detail {

bool Start(TRequestKind kind, std::function<void()> work) {
  static const bool registered = [] {
    qAddPostRoutine([] {
      const std::lock_guard<std::mutex> lock(gateMutex);
      closed = true;
    });
    return true;
  }();
  (void)registered;
  {
    const std::lock_guard<std::mutex> lock(gateMutex);
    if (closed) return false;
  }
  ++outstanding;
  if (OnRequest) OnRequest(kind);
  const std::lock_guard<std::mutex> lock(gateMutex);
  if (closed) {
    --outstanding;
    return false;
  }
  ReapFinished();
  TWorker &w = workers.emplace_back();
  // Not waited for by anyone: a request the service never answers must not
  // hold the GUI, nor the program's end (EndProcess).
  w.Thread = std::thread([work = std::move(work), done = w.Done]() mutable {
    work();
    // The request's state goes before the worker counts as done.
    work = nullptr;
    done->store(true);
  });
  return true;
}

void Post(std::function<void()> deliver) {
  const std::lock_guard<std::mutex> lock(gateMutex);
  if (closed || !QCoreApplication::instance()) return;
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(deliver), Qt::QueuedConnection);
}

void Ended() { --outstanding; }

void Later(int ms, std::function<void()> f) {
  if (QCoreApplication::instance()) QTimer::singleShot(ms, QCoreApplication::instance(), std::move(f));
}

}  // namespace detail

}  // namespace PrintService
