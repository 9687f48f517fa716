/*
 * Encodes RGB frames into a video file held in memory. The constructor picks a format and opens
 * encoder, muxer and memory output; each add converts one frame to YUV, sends it to the encoder
 * and drains the packets that are ready into the muxer. finish flushes the frames the encoder
 * still holds, writes the trailer and moves the bytes out, after which add throws. FFmpeg's error
 * codes become vantor::Error on the way.
 */
#include "engine/render/video_encoder.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "engine/core/error.h"

namespace vantor {

namespace {

std::string avMessage(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// FFmpeg reports failure as a negative code, so zero and positive results pass.
void check(int code, const char* what) {
  if (code < 0) throw Error(std::string(what) + ": " + avMessage(code));
}

// The muxer's output: a growing buffer it may seek back into (the MP4 index is patched at the end).
struct MemoryOut {
  std::string bytes;
  int64_t pos = 0;

  // FFmpeg 5 passes a non-const buffer to the writer.
  static int write(void* opaque, uint8_t* buf, int size) {
    auto* m = static_cast<MemoryOut*>(opaque);
    // Writing starts at pos and may overwrite. With 100 bytes held, 30 bytes at pos 40 end at 70
    // and replace old ones; at pos 90 they end at 120 and the buffer grows to that.
    const size_t end = static_cast<size_t>(m->pos) + static_cast<size_t>(size);
    if (end > m->bytes.size()) m->bytes.resize(end);
    std::memcpy(m->bytes.data() + m->pos, buf, static_cast<size_t>(size));
    m->pos = static_cast<int64_t>(end);
    return size;
  }
  static int64_t seek(void* opaque, int64_t offset, int whence) {
    auto* m = static_cast<MemoryOut*>(opaque);
    const int64_t size = static_cast<int64_t>(m->bytes.size());
    // AVSEEK_FORCE is a flag that may be mixed into whence, so it is masked off first. AVSEEK_SIZE
    // only asks for the length and must leave pos alone.
    switch (whence & ~AVSEEK_FORCE) {
      case AVSEEK_SIZE: return size;
      case SEEK_SET: m->pos = offset; break;
      case SEEK_CUR: m->pos += offset; break;
      case SEEK_END: m->pos = size + offset; break;
      default: return -1;
    }
    if (m->pos < 0) m->pos = 0;
    return m->pos;
  }
};

}  // namespace

std::string VideoFormat::label() const {
  std::string name = codec == "libx264" ? "H.264" : codec == "mpeg4" ? "MPEG-4" : codec == "libvpx-vp9" ? "VP9" : "VP8";
  return (container == "mp4" ? "MP4 " : "WebM ") + name;
}

const std::vector<VideoFormat>& videoFormats() {
  static const std::vector<VideoFormat> list{
      {"mp4", "libx264", "video/mp4;codecs=avc1.640028", true},
      {"mp4", "libx264", "video/mp4;codecs=avc1", false},
      {"mp4", "mpeg4", "video/mp4", false},
      {"webm", "libvpx-vp9", "video/webm;codecs=vp9", false},
      {"webm", "libvpx", "video/webm;codecs=vp8", false},
  };
  return list;
}

std::optional<VideoFormat> bestVideoFormat() {
  // The build needs both the encoder and the container's muxer. They are only looked up here, not
  // opened, so open() can still fail.
  for (const VideoFormat& f : videoFormats())
    if (avcodec_find_encoder_by_name(f.codec.c_str()) && av_guess_format(f.container.c_str(), nullptr, nullptr)) return f;
  return std::nullopt;
}

// Owns the raw FFmpeg objects. They start as null, so when open() throws halfway the destructor
// can still release what was made by then.
struct VideoEncoder::Impl {
  VideoFormat format;
  VideoSettings settings;
  MemoryOut out;
  AVFormatContext* fmt = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVIOContext* io = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* sws = nullptr;
  // The input layout sws was built for; convert rebuilds it when a frame differs.
  int swsWidth = 0, swsHeight = 0, swsChannels = 0;
  int frames = 0;
  bool finished = false;

  ~Impl() {
    sws_freeContext(sws);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (fmt) avformat_free_context(fmt);
    if (io) {
      // avio_context_free leaves the buffer alone, and the library may have swapped the one given
      // in open(), so the buffer io holds now is the one to free.
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }

  void open() {
    const AVCodec* c = avcodec_find_encoder_by_name(format.codec.c_str());
    if (!c) throw Error("no " + format.codec + " encoder in this FFmpeg");
    check(avformat_alloc_output_context2(&fmt, nullptr, format.container.c_str(), nullptr), "container");
    codec = avcodec_alloc_context3(c);
    if (!codec) throw Error("out of memory");
    // 4:2:0 needs even sizes.
    codec->width = std::max(2, settings.width & ~1);
    // A height of 1081 becomes 1080; a height of 1 would become 0 and is raised to 2.
    codec->height = std::max(2, settings.height & ~1);
    // One tick is one frame, so a frame's pts is simply its index.
    codec->time_base = AVRational{1, settings.fps};
    codec->framerate = AVRational{settings.fps, 1};
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->bit_rate = settings.bitRate;
    // At most two seconds between key frames: 60 frames at 30 fps.
    codec->gop_size = settings.fps * 2;
    codec->max_b_frames = format.codec == "libx264" ? 2 : 0;
    // Each worker holds a frame or so: a few threads keep latency low and leave the view its cores.
    codec->thread_count = 4;
    if (format.codec == "libx264") {
      if (format.highProfile) {
        av_opt_set(codec->priv_data, "profile", "high", 0);
        codec->level = 40;
      }
      av_opt_set(codec->priv_data, "preset", "veryfast", 0);
    }
    if (format.codec == "libvpx-vp9" || format.codec == "libvpx") {
      av_opt_set(codec->priv_data, "deadline", "realtime", 0);
      av_opt_set_int(codec->priv_data, "cpu-used", 8, 0);
    }
    // Containers such as MP4 keep the codec's headers in their own header rather than in the
    // packets. The encoder must know this before avcodec_open2.
    if (fmt->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(avcodec_open2(codec, c, nullptr), "encoder");

    stream = avformat_new_stream(fmt, nullptr);
    if (!stream) throw Error("out of memory");
    stream->time_base = codec->time_base;
    stream->avg_frame_rate = codec->framerate;
    check(avcodec_parameters_from_context(stream->codecpar, codec), "stream");

    constexpr int ioSize = 1 << 16;
    auto* buffer = static_cast<unsigned char*>(av_malloc(ioSize));
    // The 1 makes the context writable, so no read callback is given. &out stays valid because
    // Impl lives on the heap and does not move.
    io = avio_alloc_context(buffer, ioSize, 1, &out, nullptr, &MemoryOut::write, &MemoryOut::seek);
    if (!io) {
      // Without a context nobody else owns the buffer yet.
      av_free(buffer);
      throw Error("out of memory");
    }
    fmt->pb = io;
    // Tells libavformat that pb is the caller's, so it is left to ~Impl to free.
    fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    check(avformat_write_header(fmt, nullptr), "container header");

    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (!frame || !packet) throw Error("out of memory");
    frame->format = codec->pix_fmt;
    frame->width = codec->width;
    frame->height = codec->height;
    // Format and size must be set before this call, which allocates the planes from them.
    check(av_frame_get_buffer(frame, 0), "frame");
  }

  // Moves the finished packets to the muxer. One frame sent may yield none or several, so it loops
  // until the encoder wants more input (EAGAIN) or, after a flush, has ended (EOF).
  void drain() {
    for (;;) {
      const int r = avcodec_receive_packet(codec, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
      check(r, "encoding");
      // avformat_write_header may replace the stream's time base, so the times are converted from
      // the codec's. If it chose 1/15360, frame 3 at 30 fps gets 1536.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // This call takes over the packet's data and leaves it blank, so the same packet serves the
      // next round.
      check(av_interleaved_write_frame(fmt, packet), "writing");
    }
  }

  void convert(const VideoFrame& in) {
    if (!sws || swsWidth != in.width || swsHeight != in.height || swsChannels != in.channels) {
      sws_freeContext(sws);
      // Scales as well as converting colours: an odd-sized frame is squeezed to the even size, not
      // cropped.
      sws = sws_getContext(in.width, in.height, in.channels == 4 ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24, codec->width,
                           codec->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
      if (!sws) throw Error("no colour conversion for this frame");
      swsWidth = in.width;
      swsHeight = in.height;
      swsChannels = in.channels;
    }
    const int stride = in.width * in.channels;
    const uint8_t* first = in.pixels.data();
    int lineStep = stride;
    // GL's rows run bottom to top: start at the last row and step backwards.
    if (in.bottomUp) {
      // For a 4 x 3 RGB frame the stride is 12, so reading starts at byte 24 and the steps of -12
      // visit rows 24, 12 and 0.
      first += static_cast<size_t>(stride) * static_cast<size_t>(in.height - 1);
      lineStep = -stride;
    }
    const uint8_t* src[1] = {first};
    const int srcStride[1] = {lineStep};
    // The encoder may still hold references to the previous picture; this gives the frame its own
    // buffer then, instead of overwriting that one.
    check(av_frame_make_writable(frame), "frame");
    sws_scale(sws, src, srcStride, 0, in.height, frame->data, frame->linesize);
  }
};

VideoEncoder::VideoEncoder(const VideoSettings& settings, std::optional<VideoFormat> format) : impl_(std::make_unique<Impl>()) {
  if (settings.width <= 0 || settings.height <= 0) throw Error("the view has no size");
  if (settings.fps <= 0 || settings.fps > 240) throw Error("frame rate out of range");
  // The libraries' own chatter (x264's statistics) stays off the console; failures come back as errors.
  av_log_set_level(AV_LOG_ERROR);
  if (!format) format = bestVideoFormat();
  if (!format) throw Error("no video encoder in this FFmpeg");
  impl_->format = *format;
  impl_->settings = settings;
  impl_->open();
}

VideoEncoder::~VideoEncoder() = default;

const VideoFormat& VideoEncoder::format() const { return impl_->format; }
int VideoEncoder::width() const { return impl_->codec->width; }
int VideoEncoder::height() const { return impl_->codec->height; }
int VideoEncoder::frames() const { return impl_->frames; }

void VideoEncoder::add(const VideoFrame& in) {
  Impl& m = *impl_;
  if (m.finished) throw Error("the recording has ended");
  if (in.width != m.settings.width || in.height != m.settings.height || (in.channels != 3 && in.channels != 4) ||
      in.pixels.size() < static_cast<size_t>(in.width) * in.height * in.channels)
    throw Error("a frame of another size than the recording's");
  m.convert(in);
  m.frame->pts = m.frames;
  check(avcodec_send_frame(m.codec, m.frame), "encoding");
  ++m.frames;
  m.drain();
}

std::string VideoEncoder::finish() {
  Impl& m = *impl_;
  if (m.finished) return {};
  m.finished = true;
  // A null frame starts the flush, releasing frames held back for B-frames or threads. They must
  // be drained before the trailer is written. finished is already set, so a failure here is not
  // tried again.
  check(avcodec_send_frame(m.codec, nullptr), "encoding");
  m.drain();
  check(av_write_trailer(m.fmt), "container trailer");
  // Pushes bytes still waiting in the io buffer into out before it is moved.
  avio_flush(m.io);
  if (m.frames == 0) return {};
  return std::move(m.out.bytes);
}

}  // namespace vantor
