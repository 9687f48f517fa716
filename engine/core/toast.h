#pragma once
// Transient notifications, kept as data: the shell draws the stack (bottom-right, newest lowest)
// from items() and opacity(); the display frame calls update() so timers follow the engine clock.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vantor {

class Clock;

struct ToastItem {
  std::uint64_t id = 0;
  std::string text;
  std::string kind;         // "ok", "warn", "error", or anything else for the neutral look
  double hideAtMs = 0;      // when the hide timer runs out
  double shownAtMs = -1;    // when the fade-in began (the first frame after show); -1 before that
  bool gone = false;        // leaving: fading out, removed leaveMs after goneAtMs
  double goneAtMs = 0;
};

enum class ToastLook { neutral, ok, warn, error };

class Toast {
public:
  static constexpr double errorLifeMs = 5000;
  static constexpr double lifeMs = 2600;
  static constexpr double fadeInMs = 200;
  static constexpr double leaveMs = 250;
  static constexpr std::size_t maxLive = 3;

  explicit Toast(Clock& clock);

  // Shows msg. The same text already live only restarts its timer; otherwise the oldest live
  // toast goes at once when maxLive are showing, and the new one is appended.
  void show(std::string msg, std::string kind = "");

  // The live toast with this text starts to leave now (one that said what is over, like a load).
  void dismiss(const std::string& msg);

  // Once per display frame: starts fade-ins, marks toasts whose timer ran out as gone and removes
  // those that have left.
  void update();

  // Oldest first: the top of the stack.
  const std::vector<ToastItem>& items() const { return items_; }
  std::size_t liveCount() const;

  // 0 … 1: fading in over fadeInMs from shownAtMs, out over leaveMs from goneAtMs.
  double opacity(const ToastItem& item) const;
  static ToastLook look(const std::string& kind);

private:
  Clock& clock_;
  std::vector<ToastItem> items_;
  std::uint64_t nextId_ = 1;
};

}  // namespace vantor
