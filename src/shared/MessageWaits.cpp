/*
 * Runs pending Qt events and counts the nested calls, with a destructor lowering the count even
 * after an exception.
 */
#include "shared/MessageWaits.h"

#include <QCoreApplication>

namespace MessageWaits {
namespace {
int depth = 0;
}  // namespace

void Process(QEventLoop::ProcessEventsFlags flags) {
  struct TCount {
    TCount() { ++depth; }
    ~TCount() { --depth; }
  } count;
  QCoreApplication::processEvents(flags);
}

int Depth() { return depth; }

}  // namespace MessageWaits
