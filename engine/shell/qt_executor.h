#pragma once
// Posts work into the Qt event loop of the engine's (the GUI) thread.
#include <QCoreApplication>
#include <QMetaObject>

#include "engine/core/executor.h"

namespace vantor {

class QtExecutor : public Executor {
public:
  void post(std::function<void()> task) override {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
  }
};

}  // namespace vantor
