/*
 * Drives toast messages through a hand-set clock, so that each deadline can be checked to the
 * millisecond without waiting. A toast is shown, lives for a time that depends on its kind, is
 * then marked gone while it fades, and finally drops out of items. Those changes appear when
 * update runs after the clock has moved, which runTo takes care of.
 */
#include "engine/core/toast.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/clock.h"

namespace vantor {
namespace {

using ::testing::ElementsAre;

class ToastTest : public ::testing::Test {
protected:
  ToastTest() { clock.set(0); }

  // Advances to t, stepping frames of 16 ms as the display would.
  void runTo(double t) {
    // Stops while t is still at most 16 ms away, so the last step lands exactly on t and never
    // past it.
    while (clock.nowMs() + 16 < t) {
      clock.advance(16);
      toast.update();
    }
    clock.set(t);
    toast.update();
  }

  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const ToastItem& t : toast.items()) out.push_back(t.text);
    return out;
  }

  Clock clock;
  // Members are built in declaration order, so clock has to stay above toast, which is constructed
  // from it.
  Toast toast{clock};
};

TEST_F(ToastTest, SameTextNeverStacksAndExtendsItsLife) {
  for (int i = 0; i < 4; ++i) {
    runTo(i * 1000.0);
    toast.show("Saved", "ok");
  }
  ASSERT_EQ(toast.items().size(), 1u);
  // The last show came at 3000 and restarted the 2600 ms life: still live at 5599, gone at 5600,
  // and out of the list 250 ms later, at 5850.
  runTo(3000 + 2599);
  EXPECT_FALSE(toast.items()[0].gone);
  runTo(3000 + 2600);
  EXPECT_TRUE(toast.items()[0].gone);
  runTo(3000 + 2600 + 249);
  EXPECT_EQ(toast.items().size(), 1u);
  runTo(3000 + 2600 + 250);
  EXPECT_TRUE(toast.items().empty());
}

TEST_F(ToastTest, AtMostThreeLiveTheOldestGoesAtOnce) {
  for (const char* text : {"a", "b", "c", "d"}) toast.show(text);
  EXPECT_THAT(texts(), ElementsAre("b", "c", "d"));
  EXPECT_EQ(toast.liveCount(), 3u);
}

TEST_F(ToastTest, LeavingToastsDoNotCountAsLiveNorBlockTheirText) {
  toast.show("a");
  runTo(2600);
  ASSERT_TRUE(toast.items()[0].gone);
  for (const char* text : {"a", "b", "c"}) toast.show(text);
  // The first "a" is still fading, so the new "a" gets an entry of its own; the old one drops out
  // at 2600 + 250 = 2850.
  EXPECT_THAT(texts(), ElementsAre("a", "a", "b", "c"));
  EXPECT_EQ(toast.liveCount(), 3u);
  runTo(2850);
  EXPECT_THAT(texts(), ElementsAre("a", "b", "c"));
}

TEST_F(ToastTest, ErrorsStayFiveSecondsOthersTwoPointSix) {
  toast.show("failed", "error");
  toast.show("note", "whatever");
  runTo(2600);
  EXPECT_FALSE(toast.items()[0].gone);
  EXPECT_TRUE(toast.items()[1].gone);
  runTo(5000);
  EXPECT_TRUE(toast.items()[0].gone);
}

TEST_F(ToastTest, FadesInFromTheNextFrameAndOutWhenGone) {
  clock.set(1000);
  toast.show("hello");
  EXPECT_DOUBLE_EQ(toast.opacity(toast.items()[0]), 0.0);
  // The fade-in counts from this update at 1000, so 100 ms later the opacity is half.
  toast.update();
  clock.set(1100);
  EXPECT_DOUBLE_EQ(toast.opacity(toast.items()[0]), 0.5);
  clock.set(1300);
  EXPECT_DOUBLE_EQ(toast.opacity(toast.items()[0]), 1.0);
  // Halfway through the 250 ms fade-out.
  runTo(1000 + 2600 + 125);
  EXPECT_DOUBLE_EQ(toast.opacity(toast.items()[0]), 0.5);
}

TEST_F(ToastTest, ALateFrameDoesNotLengthenTheLife) {
  toast.show("x");
  clock.set(2700);  // one frame long after the timer ran out
  toast.update();
  ASSERT_EQ(toast.items().size(), 1u);
  // The end is the deadline, not the late frame at 2700, so the toast is removed at 2850 rather
  // than 2950.
  EXPECT_DOUBLE_EQ(toast.items()[0].goneAtMs, 2600);
  clock.set(2850);
  toast.update();
  EXPECT_TRUE(toast.items().empty());
}

TEST_F(ToastTest, ADismissedToastLeavesAtOnceTheOthersStay) {
  toast.show("Loading MX58…");
  toast.show("Saved", "ok");
  runTo(500);
  toast.dismiss("Loading MX58…");
  toast.dismiss("not shown");
  EXPECT_TRUE(toast.items()[0].gone);
  EXPECT_FALSE(toast.items()[1].gone);
  // Dismissed at 500, it takes the usual 250 ms to fade.
  runTo(750);
  EXPECT_THAT(texts(), ElementsAre("Saved"));
}

TEST(ToastLook, KnownKindsAndNeutral) {
  EXPECT_EQ(Toast::look("ok"), ToastLook::ok);
  EXPECT_EQ(Toast::look("warn"), ToastLook::warn);
  EXPECT_EQ(Toast::look("error"), ToastLook::error);
  EXPECT_EQ(Toast::look(""), ToastLook::neutral);
  EXPECT_EQ(Toast::look("info"), ToastLook::neutral);
}

}  // namespace
}  // namespace vantor
