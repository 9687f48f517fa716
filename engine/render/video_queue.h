#pragma once
// An encoder on a worker thread behind a bounded queue of frames. The drawing thread takes a free
// buffer, reads the frame into it and hands it over; the buffers go round, so a long recording
// allocates nothing per frame. When the encoder falls behind and every buffer is waiting, a live
// view drops the frame (and counts it) rather than stall or grow; a headless run waits instead.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/render/video_encoder.h"

namespace vantor {

struct VideoResult {
  std::string bytes;  // the file; empty when no frame was encoded
  int frames = 0;     // encoded
  int dropped = 0;    // not encoded because the queue was full
  std::string error;  // the encoder's failure, when it failed
};

class VideoQueue {
public:
  // Opens the encoder on the calling thread (so that its failure is the caller's) and starts the
  // worker. depth: frames that may wait.
  VideoQueue(const VideoSettings& settings, std::optional<VideoFormat> format = std::nullopt, int depth = 6);
  ~VideoQueue();
  VideoQueue(const VideoQueue&) = delete;
  VideoQueue& operator=(const VideoQueue&) = delete;

  const VideoFormat& format() const { return format_; }

  // A buffer to read the next frame into; null when every buffer waits for the encoder and wait
  // is false (the frame is counted as dropped), else waits for one.
  std::unique_ptr<VideoFrame> take(bool wait = false);
  // Queues a frame from take().
  void push(std::unique_ptr<VideoFrame> frame);
  // Gives a buffer from take() back unused.
  void release(std::unique_ptr<VideoFrame> frame);
  int dropped() const;

  // Encodes what is queued, ends the file and stops the worker.
  VideoResult finish();

private:
  void work();

  VideoFormat format_;
  std::unique_ptr<VideoEncoder> encoder_;
  mutable std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::unique_ptr<VideoFrame>> queued_, free_;
  int dropped_ = 0;
  bool ending_ = false;
  std::string error_;
  std::thread worker_;
};

}  // namespace vantor
