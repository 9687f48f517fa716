#pragma once
// A tiny HTTP server on 127.0.0.1 for the updater's tests: each path answers a fixed status and
// body, with or without Content-Length, optionally stalling after some bytes until the server stops.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vantor::test {

struct HttpReply {
  int status = 200;
  std::string body;
  bool withLength = true;
  std::optional<std::size_t> stallAfter;  // send this many body bytes, then nothing more
};

class LoopbackHttp {
public:
  LoopbackHttp();
  ~LoopbackHttp();

  void route(const std::string& path, HttpReply reply);
  std::string url(const std::string& path) const;
  // The request lines and headers received, one string per request.
  std::vector<std::string> requests() const;

private:
  void serve();
  void answer(int client);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  std::map<std::string, HttpReply> routes_;
  std::vector<std::string> requests_;
  std::thread thread_;
  std::vector<std::thread> clients_;
};

}  // namespace vantor::test
