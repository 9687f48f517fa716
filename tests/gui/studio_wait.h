#pragma once
// Waiting in a studio test: the host's answers, robot builds and the dialogs' timers run until the
// condition holds or ms have passed.
#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include "engine/core/queue_executor.h"

namespace vantor::gui {

inline bool runUntil(QueueExecutor& executor, const std::function<bool()>& done, int ms = 30000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    executor.drain();
    QCoreApplication::processEvents();
    QTest::qWait(2);
  }
  return true;
}

}  // namespace vantor::gui
