// PNG files as a decoder sees them, and vantor-cli render end to end.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

#include <nlohmann/json.hpp>

#include "engine/core/error.h"
#include "engine/render/offscreen.h"
#include "engine/render/png.h"
#include "support/cli_files.h"
#include "support/cli_run.h"
#include "support/machine_inputs.h"

namespace vantor {
namespace {

// Checks the PNG writer by decoding its output independently, then checks the command-line
// renderer through its exit codes, its JSON report and the images it writes. The decoding helpers
// build on each other: big-endian reads split a file into chunks, and the chunks are inflated back
// into pixels. The encoder test compares those bytes with a known pattern. The render tests first
// probe for an offscreen GL context and skip without one, then run the command on files under the
// fixture's directory.
uint32_t be32(const std::string& s, size_t at) {
  // Each char goes through uint8_t first, because a signed char of 0x80 or more would sign-extend
  // and set the higher bits of the result.
  return (static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 8) | static_cast<uint8_t>(s[at + 3]);
}

struct Chunk {
  std::string type, data;
};

// The chunks of a PNG file, each checked against its CRC.
std::vector<Chunk> chunks(const std::string& png) {
  std::vector<Chunk> out;
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // Besides its data a chunk takes 12 bytes: length, type and CRC, 4 each. The walk ends when
  // fewer than that remain.
  for (size_t at = 8; at + 12 <= png.size();) {
    uint32_t n = be32(png, at);
    Chunk c{png.substr(at + 4, 4), png.substr(at + 8, n)};
    // The CRC covers the type and the data but not the length, hence the start at at + 4 and the n
    // + 4 bytes.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), n + 4);
    // EXPECT, since ASSERT cannot be used in a function that returns a value; a mismatch is
    // recorded and the walk goes on.
    EXPECT_EQ(be32(png, at + 8 + n), crc) << c.type;
    out.push_back(c);
    at += 12 + n;
  }
  return out;
}

TEST(Png, DecodesToThePixelsGiven) {
  const int w = 5, h = 3;
  std::vector<uint8_t> rgb(w * h * 3);
  // The pattern wraps at 256 (i = 6 gives 233, i = 7 gives 14), so neighbouring bytes differ and a
  // shifted or swapped channel shows.
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 37 + 11);
  std::vector<Chunk> c = chunks(encodePng(w, h, 3, rgb));
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].type, "IHDR");
  EXPECT_EQ(be32(c[0].data, 0), 5u);
  EXPECT_EQ(be32(c[0].data, 4), 3u);
  EXPECT_EQ(c[0].data[8], 8);  // bit depth
  EXPECT_EQ(c[0].data[9], 2);  // RGB
  EXPECT_EQ(c[1].type, "IDAT");
  EXPECT_EQ(c[2].type, "IEND");
  // Every row carries one filter byte before its pixels: 3 rows of 1 + 15 bytes make 48.
  std::vector<uint8_t> raw(h * (w * 3 + 1));
  // Passed in as the room available and set by uncompress to the bytes produced, so the later
  // comparison catches a short image.
  uLongf size = raw.size();
  ASSERT_EQ(uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(c[1].data.data()), c[1].data.size()), Z_OK);
  ASSERT_EQ(size, raw.size());
  for (int y = 0; y < h; ++y) {
    EXPECT_EQ(raw[y * (w * 3 + 1)], 0);  // filter: none
    for (int i = 0; i < w * 3; ++i) EXPECT_EQ(raw[y * (w * 3 + 1) + 1 + i], rgb[y * w * 3 + i]);
  }
  // 4 x 4 x 3 needs 48 bytes and the buffer holds 45, so the size mismatch must throw.
  EXPECT_THROW(encodePng(4, 4, 3, rgb), Error);
}

// The RGB pixels of a PNG this writer made (8-bit RGB, every row unfiltered).
std::vector<uint8_t> rgbOf(const std::string& png) {
  std::vector<Chunk> c = chunks(png);
  // Expects exactly IHDR, one IDAT and IEND. Anything else gives an empty result, which the
  // caller's size check turns into a failure.
  if (c.size() != 3) return {};
  const uint32_t w = be32(c[0].data, 0), h = be32(c[0].data, 4);
  std::vector<uint8_t> raw(h * (w * 3 + 1));
  uLongf size = raw.size();
  if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(c[1].data.data()), c[1].data.size()) != Z_OK)
    return {};
  std::vector<uint8_t> rgb;
  for (uint32_t y = 0; y < h; ++y)
    rgb.insert(rgb.end(), raw.begin() + y * (w * 3 + 1) + 1, raw.begin() + (y + 1) * (w * 3 + 1));
  return rgb;
}

std::string bytesOf(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Constructing the offscreen target is the probe: it throws Error when no context can be had, and
// only then is why filled in. The skip itself stays in each test body, because it returns from the
// function it stands in.
bool haveContext(std::string& why) {
  try {
    Offscreen probe;
    return true;
  } catch (const Error& e) {
    why = e.what();
    return false;
  }
}

class RenderCli : public test::CliFiles {};

TEST_F(RenderCli, WritesThePngOfTheSizeAsked) {
  std::string why;
  if (!haveContext(why)) VANTOR_SKIP_ABSENT("no offscreen GL context on this machine: " + why);
  auto out = dir / "view.png";
  ASSERT_EQ(test::runCli("render --builtin mx58_2 --size 96x64 --q '[0.3,-0.2,0.5,0,0.4,0,0]' --out " + out.string()).code, 0);
  std::ifstream in(out, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::vector<Chunk> c = chunks(bytes.str());
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(be32(c[0].data, 0), 96u);
  EXPECT_EQ(be32(c[0].data, 4), 64u);
  // Bad use exits 2, a failure exits 1.
  EXPECT_EQ(test::runCli("render --size 96 --out " + out.string()).code, 2);
  EXPECT_EQ(test::runCli("render --camera 1,2 --out " + out.string()).code, 2);
  EXPECT_EQ(test::runCli("render --q '[1]' --out " + out.string()).code, 2);
  EXPECT_EQ(test::runCli("render --builtin nope --out " + out.string()).code, 1);
  EXPECT_EQ(test::runCli("render --out " + (dir / "missing" / "view.png").string()).code, 1);
}

TEST_F(RenderCli, DrawsTheSceneFileWithTheFlagsAsked) {
  std::string why;
  if (!haveContext(why)) VANTOR_SKIP_ABSENT("no offscreen GL context on this machine: " + why);
  const std::string out = (dir / "view.png").string(),
                    scene = file("scene.json", R"([{"type": "box", "xyz": [0.4, 0, 0.025]},
                                                   {"type": "wave", "xyz": [0.3, 0.3, 0.03]}])"),
                    bad = file("bad.json", R"([{"type": "box", "size": "big"}])");
  test::CliRun run = test::runCli("render --size 96x64 --scene " + scene + " --show base=on,labels=on,targetSize=25 --out " + out);
  ASSERT_EQ(run.code, 0) << run.err;
  // Standard output must be the JSON report alone, or the parse throws.
  nlohmann::json j = nlohmann::json::parse(run.out);
  EXPECT_EQ(j["objects"], 2);
  EXPECT_EQ(j["targetMM"], 25);
  ASSERT_EQ(j["labels"].size(), 1u);
  EXPECT_EQ(j["labels"][0]["text"], "base_link");
  EXPECT_EQ(test::runCli("render --show grid=maybe --out " + out).code, 2);
  EXPECT_EQ(test::runCli("render --show nope=on --out " + out).code, 2);
  test::CliRun broken = test::runCli("render --scene " + bad + " --out " + out);
  EXPECT_EQ(broken.code, 1);
  // Objects are numbered from 1 in the message: the bad file holds a single one.
  EXPECT_NE(broken.err.find("scene object 1: "), std::string::npos) << broken.err;
}

TEST_F(RenderCli, CollisionSpheresAreDrawnWhenShown) {
  std::string why;
  if (!haveContext(why)) GTEST_SKIP() << "no offscreen GL context on this machine: " << why;
  std::vector<uint8_t> image[2];
  for (bool on : {false, true}) {
    const auto out = dir / (on ? "on.png" : "off.png");
    test::CliRun r =
        test::runCli("render --builtin mx58_2 --size 160x120 --show collision=" + std::string(on ? "on" : "off") +
                     " --out " + out.string());
    ASSERT_EQ(r.code, 0) << r.err;
    // The bool serves as index: 0 is the image without spheres, 1 the one with them.
    image[on] = rgbOf(bytesOf(out));
    // Also stops on an undecodable file, and makes both images equally long for the comparison
    // below.
    ASSERT_EQ(image[on].size(), 160u * 120u * 3u);
  }
  size_t changed = 0;
  // Steps by whole pixels, so one that differs in several channels counts once; more than 192 of
  // the 19200 must change.
  for (size_t i = 0; i < image[0].size(); i += 3)
    changed += image[0][i] != image[1][i] || image[0][i + 1] != image[1][i + 1] || image[0][i + 2] != image[1][i + 2];
  EXPECT_GT(changed, 160u * 120u / 100) << "the spheres cover at least 1% of the view";
}

TEST_F(RenderCli, AnImageThatCannotBeWrittenIsAnError) {
  std::string why;
  if (!haveContext(why)) GTEST_SKIP() << "no offscreen GL context on this machine: " << why;
  // On Linux /dev/full opens normally and fails on writing, so this reaches the write error, while
  // the missing directory below fails at opening.
  test::CliRun full = test::runCli("render --size 32x32 --out /dev/full");
  EXPECT_EQ(full.code, 1);
  EXPECT_NE(full.err.find("cannot write /dev/full: No space left on device"), std::string::npos) << full.err;
  const auto missing = dir / "missing" / "view.png";
  test::CliRun nowhere = test::runCli("render --size 32x32 --out " + missing.string());
  EXPECT_EQ(nowhere.code, 1);
  EXPECT_NE(nowhere.err.find("cannot write " + missing.string()), std::string::npos) << nowhere.err;
}

TEST_F(RenderCli, DrawsInTheQualityAsked) {
  std::string why;
  if (!haveContext(why)) GTEST_SKIP() << "no offscreen GL context on this machine: " << why;
  const std::string out = (dir / "view.png").string();
  for (const char* q : {"high", "fast"}) {
    test::CliRun run = test::runCli(std::string("render --size 96x64 --quality ") + q + " --out " + out);
    ASSERT_EQ(run.code, 0) << run.err;
    nlohmann::json j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["quality"], q);
    // Compares two truth values: fast must report 0 samples and high must report some, without
    // fixing how many the machine offers.
    EXPECT_EQ(j["samples"] == 0, std::string(q) == "fast") << q << ": " << j["samples"];
  }
  test::CliRun bad = test::runCli("render --quality medium --out " + out);
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.err.find("--quality must be auto, high or fast"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace vantor
