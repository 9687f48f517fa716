#pragma once
// Driving the importer in tests: picked files that live in memory (read through the importer's
// reader, as the studio reads through the host), and running an engine's queue and display frames
// until the importer is done.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/error.h"
#include "engine/core/queue_executor.h"

namespace vantor::test {

// Files by picked path; each lies on a pretend disk at "/disk/" + path (or under another root).
class PickedFiles {
public:
  void add(const std::string& path, std::string content, const std::string& root = "/disk/") {
    entries_.push_back({path, root + path, content.size()});
    content_[root + path] = std::move(content);
  }
  // A file whose read fails with the host's refusal.
  void unreadable(const std::string& path) {
    entries_.push_back({path, "/disk/" + path, 10});
    refused_.insert("/disk/" + path);
  }
  const std::vector<PickedEntry>& entries() const { return entries_; }
  // Reads from any thread, counting the reads of each file.
  std::shared_ptr<const FileSet::Reader> reader() const {
    return std::make_shared<const FileSet::Reader>(
        [content = content_, refused = refused_, log = reads_](const std::filesystem::path& p) -> std::string {
          {
            std::lock_guard<std::mutex> lock(log->mutex);
            ++log->count[p.string()];
          }
          if (refused.count(p.string())) throw Error("That file is not in a folder you picked");
          auto it = content.find(p.string());
          if (it == content.end()) throw Error("No such file or directory");
          return it->second;
        });
  }
  int reads(const std::string& path, const std::string& root = "/disk/") const {
    std::lock_guard<std::mutex> lock(reads_->mutex);
    auto it = reads_->count.find(root + path);
    return it == reads_->count.end() ? 0 : it->second;
  }

private:
  struct Reads {
    std::mutex mutex;
    std::map<std::string, int> count;
  };
  std::shared_ptr<Reads> reads_ = std::make_shared<Reads>();
  std::vector<PickedEntry> entries_;
  std::map<std::string, std::string> content_;
  std::set<std::string> refused_;
};

// Runs the queue and display frames until done() holds (the studio's event loop in small).
inline void settle(Engine& e, QueueExecutor& executor, const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done() && std::chrono::steady_clock::now() < until) {
    executor.runUntil([&] { return done() || e.frameWaiters.waiting() > 0; },
                      std::chrono::milliseconds(20));
    executor.drain();
    e.frameWaiters.runFrame();
  }
  ASSERT_TRUE(done()) << "the importer did not finish";
}

}  // namespace vantor::test
