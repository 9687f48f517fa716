/*
 * Wraps a command in a job that asks the table for an answer and posts it to the executor; the job
 * runs through spawn_, or at once without one. call and callRaw only fill a Request for request.
 * send looks its handlers up when the posted task runs, so one added in between is called too.
 */
#include "host/host_runner.h"

namespace vantor {

HostRunner::HostRunner(const CommandTable& table, Executor& executor, Spawn spawn)
    : table_(table), executor_(executor), spawn_(std::move(spawn)) {}

void HostRunner::call(const std::string& name, nlohmann::json args, std::function<void(HostAnswer)> callback) {
  Request r;
  r.args = std::move(args);
  request(name, std::move(r), std::move(callback));
}

void HostRunner::callRaw(const std::string& name, Bytes body, std::map<std::string, std::string> headers,
                         std::function<void(HostAnswer)> callback) {
  Request r;
  r.body = std::move(body);
  r.headers = std::move(headers);
  request(name, std::move(r), std::move(callback));
}

void HostRunner::request(const std::string& name, Request req, std::function<void(HostAnswer)> callback) {
  // The job reaches the table and the executor, not the runner, which may go before its threads do.
  auto job = [table = &table_, executor = &executor_, name, req = std::move(req), callback = std::move(callback)]() mutable {
    std::optional<HostAnswer> answer = table->run(name, req);
    // When the table gives no answer the callback is not called; without a callback the command
    // still runs and its answer is dropped.
    if (!answer || !callback) return;
    executor->post([callback = std::move(callback), answer = std::move(*answer)]() mutable { callback(std::move(answer)); });
  };
  if (spawn_)
    spawn_(std::move(job));
  else
    job();
}

void HostRunner::listen(const std::string& event, HostEventHandler handler) {
  std::lock_guard lock(listeners_->mutex);
  listeners_->byEvent[event].push_back(std::move(handler));
}

void HostRunner::send(const std::string& event, nlohmann::json payload) {
  executor_.post([listeners = listeners_, event, payload = std::move(payload)] {
    // Copied so that the lock is free while the handlers run: one that calls listen would
    // otherwise deadlock on the mutex.
    std::vector<HostEventHandler> handlers;
    {
      std::lock_guard lock(listeners->mutex);
      auto it = listeners->byEvent.find(event);
      if (it != listeners->byEvent.end()) handlers = it->second;
    }
    for (const HostEventHandler& h : handlers) h(payload);
  });
}

}  // namespace vantor
