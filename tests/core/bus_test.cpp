/*
 * Checks how the event bus dispatches: registration order, argument types, changes made during an
 * emit, throwing handlers, nested emits and the ends of subscriptions. Most handlers append to a
 * list of calls, so a single comparison shows both which of them ran and in what order. What a
 * handler throws goes to a recording console instead of back to the emitter, and the tests read it
 * there.
 */
#include "engine/core/bus.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/bus_events.h"
#include "support/recording_console.h"

namespace vantor {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class BusTest : public ::testing::Test {
protected:
  // Declared before bus because bus is built from it: members are constructed in this order and
  // destroyed in reverse, so the console outlives the bus.
  test::RecordingConsole console;
  Bus bus{console};
  std::vector<std::string> calls;
};

struct Robot {
  std::string name;
};

TEST_F(BusTest, HandlersRunInOrderWithTypedArguments) {
  Robot rb{"arm"};
  bus.on(ev::robotLoaded, [&](const BusArgs& a) { calls.push_back("1:" + a.get<Robot*>(0)->name); });
  bus.on(ev::robotLoaded, [&](const BusArgs& a) { calls.push_back("2:" + a.get<Robot*>(0)->name); });
  bus.on(ev::io, [&](const BusArgs& a) {
    calls.push_back(a.get<std::string>(0) + std::to_string(a.get<int>(1)) + "=" + std::to_string(a.get<int>(2)));
  });
  bus.on(ev::hoverLink, [&](const BusArgs& a) {
    calls.push_back((a.has(0) ? a.get<std::string>(0) : "none") + "@" + std::to_string(a.get<int>(1)));
  });
  bus.on(ev::viewChanged, [&] { calls.push_back("view"); });

  bus.emit(ev::robotLoaded, &rb);
  // The types emitted differ from the types read: the literal comes out as std::string and the
  // size_t 3 as int, which gives "do3=1".
  bus.emit(ev::io, "do", std::size_t{3}, 1);
  // nullopt leaves argument 0 absent, so has(0) is false and the handler takes "none"; 12.0 is
  // read as the int 12.
  bus.emit(ev::hoverLink, std::nullopt, 12.0, 5.0);
  bus.emit(ev::hoverLink, std::optional<std::string>("link_2"), 7, 5);
  bus.emit(ev::viewChanged);
  bus.emit("nobody:listens", 1, 2);
  EXPECT_THAT(calls, ElementsAre("1:arm", "2:arm", "do3=1", "none@12", "link_2@7", "view"));
  EXPECT_TRUE(console.lines.empty());
}

TEST_F(BusTest, ChangesDuringAnEmitTakeEffectFromTheNextEmit) {
  Subscription second;
  bool added = false;
  bus.on("e", [&] {
    calls.push_back("first");
    // Unsubscribes the second handler before its turn, yet it still runs in this emit, and the
    // handler added below does not. The flag keeps later emits from adding more.
    second();
    if (!added) {
      added = true;
      bus.on("e", [&] { calls.push_back("added"); });
    }
  });
  second = bus.on("e", [&] { calls.push_back("second"); });

  bus.emit("e");
  EXPECT_THAT(calls, ElementsAre("first", "second"));
  calls.clear();
  bus.emit("e");
  EXPECT_THAT(calls, ElementsAre("first", "added"));
}

TEST_F(BusTest, HandlerRemovingItselfFinishesItsCall) {
  Subscription self;
  std::string captured = "kept alive";
  // The string is copied into the handler itself, so reading it after self() fails if the bus
  // destroys a handler that is still running.
  self = bus.on("e", [&, captured] {
    self();
    calls.push_back(captured);
  });
  bus.emit("e");
  bus.emit("e");
  EXPECT_THAT(calls, ElementsAre("kept alive"));
}

TEST_F(BusTest, FailingHandlersAreReportedAndTheOthersStillRun) {
  bus.on(ev::scene, [&] { calls.push_back("a"); });
  bus.on(ev::scene, [] { throw std::runtime_error("boom"); });
  // Not derived from std::exception, so catching that type alone would let it escape from emit.
  bus.on(ev::scene, [] { throw 42; });
  bus.on(ev::scene, [&](const BusArgs& a) { calls.push_back(a.get<std::string>(0)); });  // no such argument
  bus.on(ev::scene, [&] { calls.push_back("d"); });

  EXPECT_NO_THROW(bus.emit(ev::scene));
  EXPECT_THAT(calls, ElementsAre("a", "d"));
  ASSERT_EQ(console.lines.size(), 3u);
  EXPECT_EQ(console.lines[0].first, LogLevel::error);
  EXPECT_THAT(console.lines[0].second, HasSubstr("\"scene\""));
  EXPECT_THAT(console.lines[0].second, HasSubstr("boom"));
  EXPECT_THAT(console.lines[2].second, HasSubstr("argument 0 is absent"));
}

TEST_F(BusTest, NestedEmitsDispatchDepthFirst) {
  bus.on("outer", [&] {
    calls.push_back("outer1 begin");
    // Emits are synchronous: inner 1 and the inner 2 it starts both finish before "outer1 end",
    // and outer2 waits for all of that.
    bus.emit("inner", 1);
    calls.push_back("outer1 end");
  });
  bus.on("outer", [&] { calls.push_back("outer2"); });
  bus.on("inner", [&](const BusArgs& a) {
    calls.push_back("inner" + std::to_string(a.get<int>(0)));
    if (a.get<int>(0) < 2) bus.emit("inner", a.get<int>(0) + 1);
  });
  bus.emit("outer");
  EXPECT_THAT(calls, ElementsAre("outer1 begin", "inner1", "inner2", "outer1 end", "outer2"));
}

TEST_F(BusTest, OffRemovesOnlyThatRegistration) {
  auto handler = [&] { calls.push_back("h"); };
  const Subscription first = bus.on("e", handler);
  bus.on("e", handler);
  bus.off("e", first.id());
  // Removing an id twice, or under another event's name, must leave the second registration of the
  // same handler in place.
  bus.off("e", first.id());
  bus.off("other", first.id());
  bus.emit("e");
  EXPECT_THAT(calls, ElementsAre("h"));
  EXPECT_EQ(bus.listeners("e"), 1u);
}

TEST(BusLifetime, UnsubscribingAfterTheBusIsGoneIsHarmless) {
  test::RecordingConsole console;
  Subscription sub;
  {
    Bus bus(console);
    sub = bus.on("e", [] {});
  }
  EXPECT_NO_THROW(sub());
}

TEST_F(BusTest, ScopedSubscriptionUnsubscribesAtScopeEnd) {
  {
    ScopedSubscription scoped(bus.on("e", [&] { calls.push_back("scoped"); }));
    // The move hands over the duty to unsubscribe, so the emit below still reaches the handler
    // once and the scope end removes it.
    ScopedSubscription moved = std::move(scoped);
    bus.emit("e");
  }
  bus.emit("e");
  EXPECT_THAT(calls, ElementsAre("scoped"));
  EXPECT_EQ(bus.listeners("e"), 0u);
}

TEST(BusArgs, KindsAreCheckedAndNumbersConvert) {
  const BusArgs a = BusArgs::of(std::string_view("text"), std::size_t{7}, 2.5f, true);
  EXPECT_EQ(a.get<std::string>(0), "text");
  EXPECT_EQ(a.get<int>(1), 7);
  EXPECT_DOUBLE_EQ(a.get<double>(2), 2.5);
  EXPECT_TRUE(a.get<bool>(3));
  // On a wrong kind find returns null where get throws. Numbers convert among themselves but not
  // to bool, and index 4 is one past the last argument.
  EXPECT_EQ(a.find<int>(0), nullptr);
  EXPECT_THROW(a.get<int>(0), BusArgError);
  EXPECT_THROW(a.get<bool>(1), BusArgError);
  EXPECT_THROW(a.get<std::string>(4), BusArgError);
}

}  // namespace
}  // namespace vantor
