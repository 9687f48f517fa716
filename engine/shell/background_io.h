#pragma once
// Where the studio's file dialogs read and write: the file work runs on a worker thread, so a slow
// disk never stalls the window, and the answer comes back on the engine's thread through its executor.
#include <functional>

#include "engine/core/executor.h"

namespace vantor {

struct BackgroundIo {
  Executor& executor;
  std::function<void(std::function<void()>)> run;  // runs a job on a worker thread

  // work() on a worker, then answer(its result) on the engine's thread.
  template <class Work, class Answer>
  void then(Work work, Answer answer) const {
    run([ex = &executor, work = std::move(work), answer = std::move(answer)]() mutable {
      auto result = work();
      ex->post([answer = std::move(answer), result = std::move(result)]() mutable { answer(std::move(result)); });
    });
  }
};

}  // namespace vantor
