// The signal recorder: what it keeps, when it records, the values of its series, the chart's scale
// arithmetic, and the CSV of a known joint motion run headless.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/motion/chart_scale.h"
#include "engine/motion/rec.h"
#include "engine/motion/rec_signals.h"
#include "support/cli_files.h"
#include "support/cli_run.h"
#include "support/ctl_robots.h"

namespace vantor {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(Rec, RecordsOnlyWhileStartedAndKeepsTheNewestSamples) {
  Engine e;
  auto rb = test::planarArm();
  e.ctl.attach(rb.get());
  e.rec.push(0.1);
  EXPECT_TRUE(e.rec.empty()) << "paused until Start";
  EXPECT_EQ(e.rec.buttonLabel(), "Start");
  e.rec.toggle();
  EXPECT_EQ(e.rec.buttonLabel(), "Pause");
  // Three minutes at 60 frames per second keep the last two.
  const int frames = 3 * 60 * 60;
  for (int k = 1; k <= frames; ++k) {
    rb->q[0] = k * 1e-4;
    e.rec.push(k / 60.0);
  }
  ASSERT_EQ(e.rec.size(), Rec::MAX);
  EXPECT_DOUBLE_EQ(e.rec.at(0).t, (frames - 7200 + 1) / 60.0);
  EXPECT_DOUBLE_EQ(e.rec.newest().t, frames / 60.0);
  EXPECT_DOUBLE_EQ(e.rec.at(0).q[0], (frames - 7200 + 1) * 1e-4) << "each sample is its own copy";
  for (std::size_t i = 1; i < e.rec.size(); ++i) ASSERT_LT(e.rec.at(i - 1).t, e.rec.at(i).t);

  e.rec.toggle();
  EXPECT_EQ(e.rec.buttonLabel(), "Resume");
  e.rec.push(1e4);
  EXPECT_DOUBLE_EQ(e.rec.newest().t, frames / 60.0) << "paused";
  e.rec.toggle();
  // A robot switch clears the recording.
  e.bus.emit(ev::robotLoaded, rb.get());
  EXPECT_TRUE(e.rec.empty());
  // Without a cap nothing is dropped.
  e.rec.max = 0;
  for (int k = 0; k < 8000; ++k) e.rec.push(k);
  EXPECT_EQ(e.rec.size(), 8000u);
  EXPECT_EQ(e.rec.at(0).t, 0);
}

TEST(Rec, SeriesValuesAreInDisplayUnits) {
  Engine e;
  auto rb = test::planarArm();
  e.ctl.attach(rb.get());
  e.rec.toggle();
  rb->q = {kPi / 2, -kPi / 4};
  e.ctl.ref.q = {kPi / 2 + 0.01, -kPi / 4};
  rb->tau = {3.5, -1};
  e.rec.push(0);
  const RecSample& s = e.rec.newest();
  EXPECT_EQ(seriesNames(e.rec, "q"), (std::vector<std::string>{"j1", "j2"}));
  EXPECT_EQ(seriesNames(e.rec, "tcp"), (std::vector<std::string>{"X", "Y", "Z"}));
  EXPECT_NEAR(seriesValue(e.rec, s, "q", 0, e.units), 90, 1e-9);
  EXPECT_NEAR(seriesValue(e.rec, s, "err", 0, e.units), 0.01 * 180 / kPi, 1e-9);
  EXPECT_DOUBLE_EQ(seriesValue(e.rec, s, "tau", 0, e.units), 3.5);
  // Link 1 points straight down at 90° about Y, link 2 back at 45°: the TCP in millimetres.
  EXPECT_NEAR(seriesValue(e.rec, s, "tcp", 2, e.units), 100 - 300 - 200 * std::sin(kPi / 4), 1e-3);  // poses are single precision
  EXPECT_EQ(seriesUnit(e.rec, "qdd", 0, e.units), "\u00b0/s\u00b2");
  EXPECT_EQ(seriesUnit(e.rec, "tau", 1, e.units), "N\u00b7m");
  e.units.metric = false;
  EXPECT_NEAR(seriesValue(e.rec, s, "q", 0, e.units), kPi / 2, 1e-12);
  EXPECT_EQ(seriesUnit(e.rec, "tcp", 0, e.units), "m");
  EXPECT_THROW(seriesNames(e.rec, "volts"), Error);
}

TEST(ChartScale, StepsLabelsAndRanges) {
  struct Step {
    double raw, step;
    const char* label;  // fmtTick(3 * step, step)
  } steps[] = {{0.37 / 4, 0.1, "0.3"}, {0.25, 0.2, "0.6"}, {0.6, 0.5, "1.5"}, {1.4, 1, "3"},
               {7, 10, "30"},          {0.0031, 0.005, "0.015"}, {2e-6, 2e-6, "0.0000"}};
  for (const Step& c : steps) {
    SCOPED_TRACE(c.raw);
    EXPECT_NEAR(niceStep(c.raw), c.step, c.step * 1e-9);
    EXPECT_EQ(fmtTick(3 * niceStep(c.raw), niceStep(c.raw)), c.label);
  }
  EXPECT_EQ(fmtTick(-1e-12, 0.1), "0.0");

  struct Range {
    bool any;
    double lo, hi, wantLo, wantHi;
  } ranges[] = {{false, 0, 0, -1, 1},
                {true, 0, 0, -0.5 - 0.08, 0.5 + 0.08},
                {true, 100, 100, 90 - 1.6, 110 + 1.6},
                {true, -2, 3, -2.4, 3.4}};
  for (const Range& c : ranges) {
    const ChartRange r = chartRange(c.any, c.lo, c.hi);
    EXPECT_NEAR(r.lo, c.wantLo, 1e-12);
    EXPECT_NEAR(r.hi, c.wantHi, 1e-12);
  }
  EXPECT_EQ(tickValues({-0.58, 0.58}, 0.5), (std::vector<double>{-0.5, 0, 0.5}));
  EXPECT_EQ(timeLabels(5), (std::vector<int>{0, -2, -4}));
  EXPECT_EQ(timeLabel(-4), "-4 s");
}

class RecCsv : public test::CliFiles {};

std::vector<std::vector<std::string>> readCsv(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> row;
    std::stringstream cells(line);
    for (std::string c; std::getline(cells, c, ',');) row.push_back(c);
    rows.push_back(row);
  }
  return rows;
}

// A MoveAbsJ of J1 by -90° from home: the CSV holds one row per frame, in SI units, and its
// positions, velocities and accelerations agree with each other and with the move's ends.
TEST_F(RecCsv, AJointMoveRunHeadlessMatchesItsProfile) {
  const std::filesystem::path out = dir / "signals.csv";
  const double dt = 0.01;
  test::CliRun run = test::runCli("run " + path("j1.txt", "moveabsj [0, 0, -90, 0, 90, 0] speed=200\n").string() +
                                  " --builtin mx58_2 --dt 0.01 --override 1 --assets '" + VANTOR_SOURCE_DIR +
                                  "/assets' --signals '" + out.string() + "'");
  ASSERT_EQ(run.code, 0) << run.err;
  const double cycle = nlohmann::json::parse(run.out)["cycleTime"].get<double>();
  const auto rows = readCsv(out);
  ASSERT_GT(rows.size(), 10u);
  const std::vector<std::string>& head = rows[0];
  ASSERT_EQ(head[0], "t_s");
  const int n = static_cast<int>((head.size() - 4) / 5);
  EXPECT_EQ(head[1], "joint_1_pos");
  EXPECT_EQ(head[1 + n], "joint_1_vel");
  EXPECT_EQ(head[1 + 3 * n], "joint_1_effort");
  EXPECT_EQ(head[1 + 4 * n], "joint_1_ref");
  EXPECT_EQ(head.back(), "tcp_z_m");
  EXPECT_EQ(rows.size() - 1, static_cast<std::size_t>(std::lround(cycle / dt))) << "one row per frame, all kept";
  EXPECT_EQ(rows[1][0], "0.0100");
  auto at = [&](std::size_t r, int c) { return std::stod(rows[r][c]); };
  EXPECT_NEAR(at(1, 1), kPi / 2, 0.02);
  EXPECT_NEAR(at(rows.size() - 1, 1), 0, 1e-6);
  // Position is the integral of velocity, velocity that of acceleration, within one frame's sampling.
  double peakVel = 0, velFromAcc = at(1, 1 + n);
  for (std::size_t r = 2; r < rows.size(); ++r) {
    const double dq = at(r, 1) - at(r - 1, 1);
    EXPECT_NEAR(dq, at(r, 1 + n) * dt, 1e-3) << "row " << r;
    velFromAcc += at(r, 1 + 2 * n) * dt;
    peakVel = std::max(peakVel, std::abs(at(r, 1 + n)));
  }
  EXPECT_NEAR(velFromAcc, 0, 0.05);
  EXPECT_GT(peakVel, 0.1);
  // Seven significant digits at most.
  for (const std::string& cell : rows[rows.size() / 2]) {
    std::string digits;
    for (char ch : cell.substr(0, cell.find('e')))
      if (std::isdigit(static_cast<unsigned char>(ch))) digits += ch;
    digits.erase(0, digits.find_first_not_of('0'));
    EXPECT_LE(digits.size(), cell == rows[rows.size() / 2][0] ? 8u : 7u) << cell;
  }
}

}  // namespace
}  // namespace vantor
