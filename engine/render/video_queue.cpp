/*
 * Circulates a fixed set of frame buffers between a drawing thread and an encoding worker. take
 * removes one from free_, push puts it in queued_, and the worker encodes it and returns it to
 * free_. m_ guards both lists and the shared state, while the encoder belongs to the worker until
 * finish has joined it.
 */
#include "engine/render/video_queue.h"

#include "engine/core/error.h"

namespace vantor {

VideoQueue::VideoQueue(const VideoSettings& settings, std::optional<VideoFormat> format, int depth)
    : encoder_(std::make_unique<VideoEncoder>(settings, std::move(format))) {
  // Copied, so format() still answers after finish has destroyed the encoder.
  format_ = encoder_->format();
  for (int i = 0; i < std::max(1, depth); ++i) free_.push_back(std::make_unique<VideoFrame>());
  worker_ = std::thread([this] { work(); });
}

VideoQueue::~VideoQueue() { finish(); }

std::unique_ptr<VideoFrame> VideoQueue::take(bool wait) {
  std::unique_lock lock(m_);
  if (wait) cv_.wait(lock, [this] { return !free_.empty() || ending_; });
  if (free_.empty()) {
    ++dropped_;
    return nullptr;
  }
  std::unique_ptr<VideoFrame> f = std::move(free_.front());
  free_.pop_front();
  return f;
}

void VideoQueue::push(std::unique_ptr<VideoFrame> frame) {
  if (!frame) return;
  {
    std::lock_guard lock(m_);
    queued_.push_back(std::move(frame));
  }
  // take and the worker wait on the same variable for different conditions, so waking just one
  // could wake the wrong one.
  cv_.notify_all();
}

void VideoQueue::release(std::unique_ptr<VideoFrame> frame) {
  if (!frame) return;
  {
    std::lock_guard lock(m_);
    free_.push_back(std::move(frame));
  }
  cv_.notify_all();
}

int VideoQueue::dropped() const {
  std::lock_guard lock(m_);
  return dropped_;
}

void VideoQueue::work() {
  for (;;) {
    std::unique_ptr<VideoFrame> f;
    {
      std::unique_lock lock(m_);
      cv_.wait(lock, [this] { return !queued_.empty() || ending_; });
      // Ending alone does not stop the worker: frames already queued are encoded first.
      if (queued_.empty()) return;
      f = std::move(queued_.front());
      queued_.pop_front();
    }
    // After a failure the frames still go round, unencoded, until the recording stops and says why.
    bool failed;
    {
      std::lock_guard lock(m_);
      failed = !error_.empty();
    }
    if (!failed) {
      try {
        // Runs without the lock, so take and push are not held up by encoding.
        encoder_->add(*f);
      } catch (const std::exception& err) {
        std::lock_guard lock(m_);
        error_ = err.what();
      }
    }
    {
      std::lock_guard lock(m_);
      free_.push_back(std::move(f));
    }
    cv_.notify_all();
  }
}

VideoResult VideoQueue::finish() {
  // The destructor calls finish again after an explicit one; it then gets an empty result.
  if (!encoder_) return {};
  {
    std::lock_guard lock(m_);
    ending_ = true;
  }
  cv_.notify_all();
  if (worker_.joinable()) worker_.join();
  VideoResult r;
  r.frames = encoder_->frames();
  r.dropped = dropped_;
  r.error = error_;
  try {
    r.bytes = encoder_->finish();
  } catch (const std::exception& err) {
    if (r.error.empty()) r.error = err.what();
    r.bytes.clear();
  }
  if (!r.error.empty()) r.bytes.clear();
  encoder_.reset();
  return r;
}

}  // namespace vantor
