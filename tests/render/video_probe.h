#pragma once
// Reads a video file back with FFmpeg's demuxer and decoder, independently of the encoder that
// wrote it: its codec and profile, frame rate, size, the frames that decode, and one picture as RGB.
#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace vantor::test {

struct DecodedVideo {
  bool opened = false;
  std::string codec;  // "h264", "mpeg4" …
  int profile = 0;    // FF_PROFILE_H264_HIGH …
  int width = 0, height = 0;
  double fps = 0;
  int frames = 0;
  std::vector<uint8_t> picture;  // frame number `at` as RGB, rows top to bottom
};

inline DecodedVideo decodeVideo(const std::string& path, int at = 0) {
  DecodedVideo d;
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return d;
  avformat_find_stream_info(fmt, nullptr);
  const int si = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (si < 0) {
    avformat_close_input(&fmt);
    return d;
  }
  const AVCodecParameters* par = fmt->streams[si]->codecpar;
  d.opened = true;
  d.codec = avcodec_get_name(par->codec_id);
  d.profile = par->profile;
  d.width = par->width;
  d.height = par->height;
  d.fps = av_q2d(fmt->streams[si]->avg_frame_rate);
  const AVCodec* dec = avcodec_find_decoder(par->codec_id);
  AVCodecContext* c = avcodec_alloc_context3(dec);
  avcodec_parameters_to_context(c, par);
  avcodec_open2(c, dec, nullptr);
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto take = [&] {
    while (avcodec_receive_frame(c, frame) == 0) {
      if (d.frames == at) {
        d.picture.resize(static_cast<size_t>(frame->width) * frame->height * 3);
        SwsContext* sws = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
                                         frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
        uint8_t* dst[1] = {d.picture.data()};
        const int stride[1] = {frame->width * 3};
        sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
        sws_freeContext(sws);
      }
      ++d.frames;
    }
  };
  while (av_read_frame(fmt, pkt) >= 0) {
    if (pkt->stream_index == si && avcodec_send_packet(c, pkt) >= 0) take();
    av_packet_unref(pkt);
  }
  avcodec_send_packet(c, nullptr);
  take();
  av_frame_free(&frame);
  av_packet_free(&pkt);
  avcodec_free_context(&c);
  avformat_close_input(&fmt);
  return d;
}

}  // namespace vantor::test
