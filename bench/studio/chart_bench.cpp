// One paint of the Plots tab's chart at drawer size with a full 60 s window of the MX58's seven
// position series, into an image as the widget paints its surface.
#include <benchmark/benchmark.h>

#include <cmath>

#include <QImage>
#include <QPainter>

#include "engine/app/engine.h"
#include "engine/core/queue_executor.h"
#include "engine/motion/ui/chart.h"
#include "engine/robot/builtin.h"
#include "engine/robot/robot_load.h"

namespace vantor {
namespace {

void BM_ChartPaint(benchmark::State& state) {
  QueueExecutor executor;
  RobotLoader loader(executor);
  std::unique_ptr<RobotInstance> rb;
  loader.buildBuiltin(*BUILTIN().byId("mx58_2"), nullptr, [&](std::unique_ptr<RobotInstance> r) { rb = std::move(r); });
  executor.runUntil([&] { return rb != nullptr; });
  Engine e;
  e.ctl.attach(rb.get());
  e.rec.toggle();
  for (int k = 0; k < 3600; ++k) {
    for (int d = 0; d < 6; ++d) rb->q[d] = std::sin(k / 60.0 + d);
    e.rec.push(k / 60.0);
  }
  Chart chart(e);
  chart.window = 60;
  QImage surface(QSize(1100, 220) * 2, QImage::Format_ARGB32_Premultiplied);
  surface.setDevicePixelRatio(2);
  for (auto _ : state) {
    QPainter p(&surface);
    chart.paint(p, QSize(1100, 220));
  }
  state.counters["series"] = chart.drawn().lines;
}
BENCHMARK(BM_ChartPaint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantor
