#include "files/print/PrintService.h"

#include <QCoreApplication>
#include <QTimer>

#include <mutex>
#include <thread>

#include "files/print/PrinterInfo.h"

namespace PrintService {

std::function<void(TRequestKind)> OnRequest;

namespace {

int outstanding = 0;  // GUI thread only
// Workers that finish while the program ends post nothing any more.
std::mutex postMutex;
bool closed = false;

}  // namespace

int LimitMs(TRequestKind kind) {
  const int stall = PrintServiceStallMs();
  return kind == rkSubmit ? 10 * stall : 2 * stall + 1000;
}

int Outstanding() { return outstanding; }

namespace detail {

void Start(TRequestKind kind, std::function<void()> work) {
  static const bool registered = [] {
    qAddPostRoutine([] {
      const std::lock_guard<std::mutex> lock(postMutex);
      closed = true;
    });
    return true;
  }();
  (void)registered;
  ++outstanding;
  if (OnRequest) OnRequest(kind);
  // Detached: a request the service never answers must not hold anyone who
  // would join it, the program's end included.
  std::thread(std::move(work)).detach();
}

void Post(std::function<void()> deliver) {
  const std::lock_guard<std::mutex> lock(postMutex);
  if (closed || !QCoreApplication::instance()) return;
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(deliver), Qt::QueuedConnection);
}

void Ended() { --outstanding; }

void Later(int ms, std::function<void()> f) {
  if (QCoreApplication::instance()) QTimer::singleShot(ms, QCoreApplication::instance(), std::move(f));
}

}  // namespace detail

}  // namespace PrintService
