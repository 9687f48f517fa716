/*
 * Keeps a list of timed messages that pass from waiting, through showing, to leaving, all measured
 * on one clock. show and dismiss change the list at once, while update advances the timers and
 * drops finished items, so it must run regularly for anything to fade in or disappear.
 */
#include "engine/core/toast.h"

#include <algorithm>

#include "engine/core/clock.h"

namespace vantor {

Toast::Toast(Clock& clock) : clock_(clock) {}

void Toast::show(std::string msg, std::string kind) {
  const double now = clock_.nowMs();
  const double life = kind == "error" ? errorLifeMs : lifeMs;
  // Leaving toasts are skipped, so a text that is already fading out gets a fresh toast. A live
  // match keeps its id, place and fade state.
  auto same = std::find_if(items_.begin(), items_.end(), [&](const ToastItem& t) { return !t.gone && t.text == msg; });
  if (same != items_.end()) {
    same->hideAtMs = now + life;
    return;
  }
  // At least maxLive live items exist here, so find_if cannot return end(), which erase would not
  // accept. Leaving items do not count towards the limit.
  while (liveCount() >= maxLive) {
    items_.erase(std::find_if(items_.begin(), items_.end(), [](const ToastItem& t) { return !t.gone; }));
  }
  items_.push_back({nextId_++, std::move(msg), std::move(kind), now + life});
}

void Toast::dismiss(const std::string& msg) {
  for (ToastItem& t : items_)
    if (!t.gone && t.text == msg) {
      t.gone = true;
      t.goneAtMs = clock_.nowMs();
    }
}

void Toast::update() {
  const double now = clock_.nowMs();
  for (ToastItem& t : items_) {
    if (t.shownAtMs < 0) t.shownAtMs = now;
    // Timer-exact, so a late frame does not lengthen the toast's life.
    if (!t.gone && now >= t.hideAtMs) {
      t.gone = true;
      // With a hide time of 2600 and a frame at 2700, the fade is already 100 of 250 ms along:
      // opacity 0.6.
      t.goneAtMs = t.hideAtMs;
    }
  }
  std::erase_if(items_, [now](const ToastItem& t) { return t.gone && now >= t.goneAtMs + leaveMs; });
}

std::size_t Toast::liveCount() const {
  return static_cast<std::size_t>(
      std::count_if(items_.begin(), items_.end(), [](const ToastItem& t) { return !t.gone; }));
}

double Toast::opacity(const ToastItem& item) const {
  const double now = clock_.nowMs();
  if (item.gone) return std::clamp(1.0 - (now - item.goneAtMs) / leaveMs, 0.0, 1.0);
  if (item.shownAtMs < 0) return 0.0;
  return std::clamp((now - item.shownAtMs) / fadeInMs, 0.0, 1.0);
}

ToastLook Toast::look(const std::string& kind) {
  if (kind == "ok") return ToastLook::ok;
  if (kind == "warn") return ToastLook::warn;
  if (kind == "error") return ToastLook::error;
  return ToastLook::neutral;
}

}  // namespace vantor
