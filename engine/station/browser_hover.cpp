/*
 * Turns the tree row under the pointer into a preview: enter() drops the old one, then fills the
 * ghost, targets and lines from the program or the path outlines, passing target names through
 * litTarget() so that the set holds one lower-case spelling of each.
 */
#include "engine/station/browser_hover.h"

#include "engine/program/target_pose.h"
#include "engine/station/browser.h"
#include "engine/station/station_context.h"

namespace vantor {

void BrowserHover::clear() {
  row_.clear();
  ghost_.reset();
  targets_.clear();
  lines_.clear();
}

void BrowserHover::litTarget(const std::string& name) {
  if (!name.empty()) targets_.insert(lowerName(name));
}

void BrowserHover::enter(const BrowserRow& r) {
  if (r.key == row_) return;
  clear();
  if (r.kind == "tgt") {
    // The key is stored only for rows that preview something, so coming back to the same row
    // returns early and the inverse kinematics is not run again.
    row_ = r.key;
    litTarget(r.label);
    const Target* t = e_.program.target(r.label);
    const RobotInstance* rb = e_.ctl.rb;
    // Inverse kinematics runs here, once per row entered, never per frame.
    if (t && rb) ghost_ = targetQ(*t, std::nullopt, e_.frames, *rb, rb->q);
  } else if (r.kind == "ins" && r.ln >= 0) {
    row_ = r.key;
    const std::vector<PathOutline> paths = e_.paths.outline();
    for (const PathOutline& p : paths)
      for (const OutlineItem& it : p.items)
        if (it.ln == r.ln) {
          lines_.insert(it.ln);
          for (const std::string& t : it.tg) litTarget(t);
          if (it.kind != "call") continue;
          // A call's piece is the whole path it calls.
          for (const PathOutline& called : paths)
            if (!called.name.empty() && sameName(called.name, it.label))
              for (const OutlineItem& c : called.items) {
                lines_.insert(c.ln);
                for (const std::string& t : c.tg) litTarget(t);
              }
        }
  }
}

}  // namespace vantor
