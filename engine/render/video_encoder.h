#pragma once
// Video encoding with FFmpeg's libraries into memory: RGB frames in, the bytes of a finished file out.
// The container and codec are the first this build of FFmpeg can encode from the preference list
// (H.264 high profile level 4.0 in MP4, H.264 in MP4, MPEG-4 Part 2 in MP4, VP9 / VP8 in WebM).
// The file is muxed into a seekable buffer, so an MP4's index is written at its end as usual.
//
// Not thread-safe: one thread feeds one encoder (video_queue.h puts it on a worker).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantor {

struct VideoFormat {
  std::string container;  // "mp4" or "webm": also the file extension
  std::string codec;      // FFmpeg's encoder name: "libx264", "mpeg4", "libvpx-vp9", "libvpx"
  std::string type;       // the media type as a browser names it: "video/mp4;codecs=avc1.640028" …
  bool highProfile = false;  // H.264 high profile, level 4.0
  // How the log line names it: "MP4 H.264", "WebM VP9" …
  std::string label() const;
};

// The list in order of preference; the first of them this build can encode, or none.
const std::vector<VideoFormat>& videoFormats();
std::optional<VideoFormat> bestVideoFormat();

struct VideoSettings {
  int width = 0, height = 0;  // of the frames handed in; odd sizes are encoded one pixel smaller
  int fps = 30;
  int64_t bitRate = 12'000'000;  // bit/s
};

// A frame handed to the encoder: RGB (3 bytes a pixel) or RGBA (4), rows top to bottom unless
// bottomUp (as GL reads them back).
struct VideoFrame {
  std::vector<uint8_t> pixels;
  int width = 0, height = 0, channels = 3;
  bool bottomUp = false;
};

class VideoEncoder {
public:
  // Opens the encoder with the first usable format (or the one given); vantor::Error saying why
  // when no encoder opens.
  explicit VideoEncoder(const VideoSettings& settings, std::optional<VideoFormat> format = std::nullopt);
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  const VideoFormat& format() const;
  int width() const;   // encoded size (even for H.264)
  int height() const;

  // Encodes the next frame (its size must match the settings'); its time is frames() / fps.
  void add(const VideoFrame& frame);
  int frames() const;
  // Flushes the encoder and writes the container's trailer; answers the file's bytes. No frames
  // added: empty bytes. Further calls answer nothing new.
  std::string finish();

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vantor
