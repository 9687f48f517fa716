// vantor-cli run --record: a program's video made without a window, checked with ffprobe (Debian's
// ffmpeg) and decoded with FFmpeg's libraries.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "render/video_probe.h"
#include "support/cli_files.h"
#include "support/cli_run.h"

namespace vantor {
namespace {

// Runs a command through the shell and returns what it wrote to standard output. The exit status
// is discarded, and a failed popen gives an empty string, so callers must judge success by the
// text.
std::string capture(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  ::pclose(p);
  return out;
}

class VideoCli : public test::CliFiles {};

TEST_F(VideoCli, RunRecordWritesAnH264HighVideoOfTheRunsLength) {
  const std::string targets = file("t.json", R"([
    {"name": "A", "q": {}, "wobj": "wobj0", "pose": {"xyz": [0.45, 0.2, 0.15], "rpy": [3.14159265358979, 0, 0]}},
    {"name": "B", "q": {}, "wobj": "wobj0", "pose": {"xyz": [0.45, 0.0, 0.15], "rpy": [3.14159265358979, 0, 0]}}])");
  const std::string out = (dir / "run.mp4").string();
  const test::CliRun run = test::runCli("run " + file("p.txt", "movel A\nmovel B") + " --targets " + targets +
                                        " --builtin mx58_2 --assets '" + std::string(VANTOR_SOURCE_DIR) + "/assets' --record '" +
                                        out + "' --fps 30 --size 320x240");
  ASSERT_EQ(run.code, 0) << run.err << run.out;
  const nlohmann::json j = nlohmann::json::parse(run.out);
  const double cycle = j["cycleTime"].get<double>();
  // Also makes sure the picture check below has a frame to look at: 0.5 s at 30 fps is about 15
  // frames, and it decodes number 10.
  ASSERT_GT(cycle, 0.5);
  EXPECT_EQ(j["record"]["codec"], "libx264");

  // With exceptions off, empty or broken output parses to a discarded value, so a missing ffprobe
  // fails the is_object assertion with its message instead of throwing.
  const nlohmann::json probe = nlohmann::json::parse(
      capture("ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,profile,r_frame_rate,width,height:format=duration "
              "-of json '" + out + "'"),
      nullptr, false);
  ASSERT_TRUE(probe.is_object()) << "ffprobe (Debian ffmpeg) is needed";
  const nlohmann::json& s = probe["streams"][0];
  EXPECT_EQ(s["codec_name"], "h264");
  EXPECT_EQ(s["profile"], "High");
  EXPECT_EQ(s["r_frame_rate"], "30/1");
  EXPECT_EQ(s["width"], 320);
  EXPECT_EQ(s["height"], 240);
  // ffprobe gives the duration as a string. A video holds whole frames, so it may differ from the
  // cycle time by up to one frame, 1/30 s.
  EXPECT_NEAR(std::stod(probe["format"]["duration"].get<std::string>()), cycle, 1.0 / 30 + 1e-6);

  // The robot stands in the middle of the picture: far from the plain background in the corner.
  const test::DecodedVideo d = test::decodeVideo(out, 10);
  ASSERT_EQ(d.picture.size(), 320u * 240u * 3u);
  // Pixel (2, 2), three bytes per pixel: byte offset (2 * 320 + 2) * 3 = 1926.
  const uint8_t* corner = &d.picture[(2 * 320 + 2) * 3];
  int differing = 0;
  for (size_t i = 0; i < d.picture.size(); i += 3)
    if (std::abs(d.picture[i] - corner[0]) + std::abs(d.picture[i + 1] - corner[1]) + std::abs(d.picture[i + 2] - corner[2]) > 60)
      ++differing;
  // 320 * 240 / 50 = 1536 pixels, 2% of the picture.
  EXPECT_GT(differing, 320 * 240 / 50) << "the frame is only background";
}

TEST_F(VideoCli, VideoOptionsWithoutRecordAreRefused) {
  const test::CliRun run = test::runCli("run " + file("p.txt", "wait 0.1") + " --builtin mx58_2 --fps 30");
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.err.find("--fps needs --record"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace vantor
