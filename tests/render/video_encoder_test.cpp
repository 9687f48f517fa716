// The video encoder and its worker queue: what they write decodes back, with FFmpeg's own demuxer
// and decoder, to the frames, size, codec and picture that went in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/video_queue.h"
#include "render/video_probe.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

// Top half red, bottom half blue, as the picture should look; stored bottom up when asked.
void paint(VideoFrame& f, int w, int h, int channels, bool bottomUp) {
  f.width = w;
  f.height = h;
  f.channels = channels;
  f.bottomUp = bottomUp;
  // assign also clears old contents, so a frame painted before keeps no colour from its last use.
  f.pixels.assign(static_cast<size_t>(w) * h * channels, 0);
  for (int y = 0; y < h; ++y) {
    // Turns the stored row into the picture row. With h = 48 and bottomUp, stored row 0 is picture
    // row 47, in the blue half; without it, row 0 is red.
    const bool top = (bottomUp ? h - 1 - y : y) < h / 2;
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &f.pixels[(static_cast<size_t>(y) * w + x) * channels];
      p[top ? 0 : 2] = 230;
      if (channels == 4) p[3] = 255;
    }
  }
}

// The process id in the name keeps test processes running at once from overwriting each other's
// files. The stream is a temporary, closed at the end of its statement, so the file is complete
// when the path is returned. The caller removes it.
std::string writeTemp(const std::string& bytes, const std::string& name) {
  const fs::path p = fs::temp_directory_path() / ("vantor_video_" + std::to_string(::getpid()) + "_" + name);
  std::ofstream(p, std::ios::binary) << bytes;
  return p.string();
}

// Sends the same painted picture through a queue the given number of times and returns the
// finished recording. The result of take(true) is used unchecked, unlike take(false), which can
// return null. With zero frames it goes straight to finish.
VideoResult encode(const VideoSettings& s, int frames, int channels, bool bottomUp, std::optional<VideoFormat> format = {}) {
  VideoQueue q(s, format);
  for (int i = 0; i < frames; ++i) {
    std::unique_ptr<VideoFrame> f = q.take(true);
    paint(*f, s.width, s.height, channels, bottomUp);
    q.push(std::move(f));
  }
  return q.finish();
}

TEST(VideoEncoder, H264HighProfileInMp4DecodesToTheFramesAndSizeHandedIn) {
  const std::optional<VideoFormat> best = bestVideoFormat();
  ASSERT_TRUE(best);
  ASSERT_EQ(best->codec, "libx264") << "Debian's FFmpeg has x264";
  const VideoResult r = encode({320, 240, 30, 2'500'000}, 45, 3, false);
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_EQ(r.frames, 45);
  EXPECT_EQ(r.dropped, 0);
  const std::string path = writeTemp(r.bytes, "high.mp4");
  const test::DecodedVideo d = test::decodeVideo(path);
  // Removed before the checks, so a failed assertion leaves no file behind.
  fs::remove(path);
  ASSERT_TRUE(d.opened);
  EXPECT_EQ(d.codec, "h264");
  EXPECT_EQ(d.profile, FF_PROFILE_H264_HIGH);
  EXPECT_EQ(d.width, 320);
  EXPECT_EQ(d.height, 240);
  EXPECT_DOUBLE_EQ(d.fps, 30);
  EXPECT_EQ(d.frames, 45);
}

// GL reads rows bottom up, Offscreen top down; RGB and RGBA: the picture must come out upright.
TEST(VideoEncoder, PictureComesOutUprightWhateverTheRowOrder) {
  struct Case {
    int channels;
    bool bottomUp;
  };
  for (const Case c : {Case{3, false}, Case{4, true}, Case{4, false}, Case{3, true}}) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, bottom up " << c.bottomUp);
    const VideoResult r = encode({64, 48, 24, 2'500'000}, 3, c.channels, c.bottomUp);
    const std::string path = writeTemp(r.bytes, "rows.mp4");
    const test::DecodedVideo d = test::decodeVideo(path);
    fs::remove(path);
    ASSERT_EQ(d.picture.size(), 64u * 48u * 3u);
    // Samples the middle column at rows 4 and 44 of 48, far from the colour edge at row 24, where
    // lossy coding can blend red and blue. The limits of 180 and 60 leave room for the same loss
    // around the painted 230 and 0.
    const uint8_t* top = &d.picture[(4 * 64 + 32) * 3];
    const uint8_t* bottom = &d.picture[(44 * 64 + 32) * 3];
    EXPECT_GT(top[0], 180);
    EXPECT_LT(top[2], 60);
    EXPECT_GT(bottom[2], 180);
    EXPECT_LT(bottom[0], 60);
  }
}

TEST(VideoEncoder, OddViewSizeIsEncodedOnePixelSmaller) {
  // The frames are painted at the full 321x241, matching the settings, so the loss of one column
  // and one row happens inside the encoder.
  const VideoResult r = encode({321, 241, 30, 2'500'000}, 2, 3, false);
  const std::string path = writeTemp(r.bytes, "odd.mp4");
  const test::DecodedVideo d = test::decodeVideo(path);
  fs::remove(path);
  EXPECT_EQ(d.width, 320);
  EXPECT_EQ(d.height, 240);
  EXPECT_EQ(d.frames, 2);
}

// Every fallback of the list that this FFmpeg has writes a file of its container and codec.
TEST(VideoEncoder, EveryAvailableFallbackWritesItsCodec) {
  for (const VideoFormat& f : videoFormats()) {
    if (!avcodec_find_encoder_by_name(f.codec.c_str())) continue;
    SCOPED_TRACE(f.type);
    const VideoResult r = encode({96, 64, 30, 2'500'000}, 5, 3, false, f);
    ASSERT_TRUE(r.error.empty()) << r.error;
    const std::string path = writeTemp(r.bytes, "fallback." + f.container);
    const test::DecodedVideo d = test::decodeVideo(path);
    fs::remove(path);
    // Encoder names differ from the codec names the decoder reports, so libvpx must read back as
    // vp8. Any encoder not named here is expected to give mpeg4.
    const std::string codec = f.codec == "libx264" ? "h264" : f.codec == "libvpx-vp9" ? "vp9" : f.codec == "libvpx" ? "vp8" : "mpeg4";
    EXPECT_EQ(d.codec, codec);
    EXPECT_EQ(d.frames, 5);
  }
}

TEST(VideoQueue, FullQueueDropsTheFrameInsteadOfGrowing) {
  VideoQueue q({64, 48, 30, 2'500'000}, std::nullopt, 3);
  std::vector<std::unique_ptr<VideoFrame>> held;
  // Taking three frames without pushing them uses up the queue's limit of 3, so the next
  // take(false) gets null and counts as one drop.
  for (int i = 0; i < 3; ++i) held.push_back(q.take(false));
  for (const auto& f : held) ASSERT_TRUE(f);
  EXPECT_EQ(q.take(false), nullptr);
  EXPECT_EQ(q.dropped(), 1);
  for (auto& f : held) {
    paint(*f, 64, 48, 3, false);
    // Frames handed out before the drop are still accepted and encoded, hence 3 frames and 1
    // dropped at the end.
    q.push(std::move(f));
  }
  const VideoResult r = q.finish();
  EXPECT_EQ(r.frames, 3);
  EXPECT_EQ(r.dropped, 1);
}

TEST(VideoQueue, NoFrameIsAnEmptyFileAndAWrongSizedFrameFailsTheRecording) {
  EXPECT_TRUE(encode({64, 48, 30, 2'500'000}, 0, 3, false).bytes.empty());
  VideoQueue q({64, 48, 30, 2'500'000});
  std::unique_ptr<VideoFrame> f = q.take(true);
  // Half the width the queue was set up for. The failure is read from the result of finish, which
  // then carries an error and no bytes, not a partial file.
  paint(*f, 32, 48, 3, false);
  q.push(std::move(f));
  const VideoResult r = q.finish();
  EXPECT_FALSE(r.error.empty());
  EXPECT_TRUE(r.bytes.empty());
}

}  // namespace
}  // namespace vantor
