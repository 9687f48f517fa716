/*
 * Checks the log's bounded history, the time and level of its records, and the copies it sends to
 * the bus and the developer console. A log call stores a record, emits it as ev::log and writes a
 * "[wb] " line to the console. The text format of console lines is tested apart from that.
 */
#include "engine/core/log.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/bus.h"
#include "engine/core/bus_events.h"
#include "engine/core/clock.h"
#include "support/recording_console.h"

namespace vantor {
namespace {

class LogTest : public ::testing::Test {
protected:
  test::RecordingConsole console;
  Clock clock;
  Bus bus{console};
  // Built from the three members above, so it has to be declared after them.
  Log log{clock, bus, console};
};

TEST_F(LogTest, KeepsTheLast400AndEmitsEveryRecord) {
  std::vector<std::string> emitted;
  bus.on(ev::log, [&](const BusArgs& a) { emitted.push_back(a.get<LogRecord>(0).msg); });
  for (int i = 1; i <= 401; ++i) log.info("line " + std::to_string(i));

  ASSERT_EQ(log.items().size(), Log::max);
  EXPECT_EQ(log.items().front().msg, "line 2");
  EXPECT_EQ(log.items().back().msg, "line 401");
  ASSERT_EQ(emitted.size(), 401u);
  EXPECT_EQ(emitted.front(), "line 1");
  EXPECT_EQ(emitted.back(), "line 401");
}

TEST_F(LogTest, RecordsTimeLevelAndCopiesToTheDeveloperConsole) {
  // The clock counts milliseconds and records hold seconds: 1234.5 becomes 1.2345.
  clock.set(1234.5);
  log.warn("careful");
  clock.set(2000);
  log.error("broken");
  log.info("fine");

  ASSERT_EQ(log.items().size(), 3u);
  EXPECT_DOUBLE_EQ(log.items()[0].t, 1.2345);
  EXPECT_EQ(log.items()[0].level, LogLevel::warn);
  EXPECT_DOUBLE_EQ(log.items()[1].t, 2.0);
  EXPECT_EQ(log.items()[1].level, LogLevel::error);
  ASSERT_EQ(console.lines.size(), 3u);
  EXPECT_EQ(console.lines[0], std::make_pair(LogLevel::warn, std::string("[wb] careful")));
  EXPECT_EQ(console.lines[1], std::make_pair(LogLevel::error, std::string("[wb] broken")));
  EXPECT_EQ(console.lines[2], std::make_pair(LogLevel::info, std::string("[wb] fine")));
}

TEST_F(LogTest, AHandlerThatLogsDoesNotBreakTheRecordItWasGiven) {
  std::vector<std::string> seen;
  bus.on(ev::log, [&](const BusArgs& a) {
    // Held by reference across the nested log.info, which stores another record; r.msg must still
    // read "first" afterwards. The nested emit ends before this call reaches push_back, so "echo"
    // is seen first although it is stored second.
    const LogRecord& r = a.get<LogRecord>(0);
    if (r.msg == "first") log.info("echo");
    seen.push_back(r.msg);
  });
  log.info("first");
  EXPECT_EQ(seen, (std::vector<std::string>{"echo", "first"}));
  ASSERT_EQ(log.items().size(), 2u);
  EXPECT_EQ(log.items()[0].msg, "first");
}

TEST(ConsoleLine, TimeHasTwoDecimalsRightAlignedInEight) {
  EXPECT_EQ(consoleLine({0.0, LogLevel::info, "start"}), "    0.00 start");
  EXPECT_EQ(consoleLine({12.345, LogLevel::error, "x"}), "   12.35 x");
  // Fills the eight columns exactly; the next value needs nine and is widened, not cut.
  EXPECT_EQ(consoleTime(99999.994), "99999.99");
  EXPECT_EQ(consoleTime(123456.7), "123456.70");
}

}  // namespace
}  // namespace vantor
