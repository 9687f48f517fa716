#include "support/loopback_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace vantor::test {

namespace {

void sendAll(int fd, const std::string& data) {
  std::size_t at = 0;
  while (at < data.size()) {
    // With MSG_NOSIGNAL a client that has hung up gives an error here instead of a SIGPIPE that
    // would end the test process.
    const ssize_t n = ::send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
    if (n <= 0) return;
    at += static_cast<std::size_t>(n);
  }
}

}  // namespace

LoopbackHttp::LoopbackHttp() {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname reads it back for url().
  addr.sin_port = 0;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 16) != 0)
    throw std::runtime_error("the loopback server could not listen");
  socklen_t len = sizeof addr;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { serve(); });
}

LoopbackHttp::~LoopbackHttp() {
  {
    // Set under the mutex so that a stalled answer cannot miss the notification between testing
    // the flag and going to sleep.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopped_.notify_all();
  // Joined before the clients, because serve() is what appends to clients_.
  thread_.join();
  for (std::thread& t : clients_) t.join();
  ::close(listener_);
}

void LoopbackHttp::route(const std::string& path, HttpReply reply) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(reply);
}

std::string LoopbackHttp::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LoopbackHttp::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void LoopbackHttp::serve() {
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    // The timeout makes the loop look at stopping_ about every 50 ms even when nobody connects.
    if (::poll(&p, 1, 50) <= 0) continue;
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    clients_.emplace_back([this, client] { answer(client); });
  }
}

void LoopbackHttp::answer(int client) {
  std::string head;
  char buf[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    const ssize_t n = ::recv(client, buf, sizeof buf, 0);
    if (n <= 0) break;
    head.append(buf, static_cast<std::size_t>(n));
  }
  const std::size_t sp = head.find(' ');
  // For "GET /a HTTP/1.1" the spaces are at 3 and 6, which gives "/a".
  const std::string path = head.substr(sp + 1, head.find(' ', sp + 1) - sp - 1);
  HttpReply reply;
  reply.status = 404;
  reply.body = "not found";
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(head);
    if (auto it = routes_.find(path); it != routes_.end()) reply = it->second;
  }
  std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " Status\r\nConnection: close\r\n";
  if (reply.withLength) out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  sendAll(client, out + "\r\n");
  if (reply.stallAfter) {
    sendAll(client, reply.body.substr(0, *reply.stallAfter));
    std::unique_lock lock(mutex_);
    stopped_.wait(lock, [this] { return stopping_.load(); });
  } else {
    // In a few pieces, so a download sees more than one chunk.
    const std::size_t piece = reply.body.size() / 4 + 1;
    // A body of 10 bytes goes out as 3, 3, 3 and 1.
    for (std::size_t at = 0; at < reply.body.size(); at += piece) sendAll(client, reply.body.substr(at, piece));
  }
  ::shutdown(client, SHUT_RDWR);
  ::close(client);
}

}  // namespace vantor::test
