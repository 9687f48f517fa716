// The wb_loop element in URDF text.
#include "engine/description/loop_element.h"

#include <cctype>

#include "engine/core/number_format.h"
#include "engine/core/xml_text.h"

namespace vantor {

namespace {

// Splits at runs of whitespace; a missing or blank attribute gives an empty list, which rejection
// then reports.
std::vector<std::string> splitNames(std::string_view text) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    size_t start = pos;
    while (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    if (pos > start) out.emplace_back(text.substr(start, pos - start));
  }
  return out;
}

// Why the loop cannot be used, or empty when it can.
std::string rejection(const Loop& loop, const RobotModel& model, bool badDistance) {
  // The first failing check supplies the reason. The joints are looked up in the model, so it must
  // already hold them when the loops are read.
  if (loop.joints.empty()) return "it lists no joints";
  for (const std::string& name : loop.joints) {
    const Joint* joint = model.joints.get(name);
    if (!joint) return "unknown joint \"" + name + "\"";
    if (!isMoving(joint->type) || !joint->mimic) return "\"" + name + "\" must be a moving joint with a <mimic>";
  }
  if (loop.distances.size() != loop.joints.size())
    return std::to_string(loop.distances.size()) + " distances for " + std::to_string(loop.joints.size()) +
           " joints (they must match)";
  // Tested last, so a wrong number of distances is reported before a faulty one.
  if (badDistance) return "a distance has an unknown link or a bad length";
  return {};
}

std::string vecText(const V3& v) { return nf(v.x) + " " + nf(v.y) + " " + nf(v.z); }

}  // namespace

void parseLoopElements(pugi::xml_node robot, RobotModel& model) {
  for (pugi::xml_node e : robot.children("wb_loop")) {
    Loop loop;
    loop.joints = splitNames(e.attribute("joints").value());
    bool badDistance = false;
    for (pugi::xml_node d : e.children("distance")) {
      // A length that gives no number becomes 0 and fails the test below, so it needs no check of
      // its own.
      LoopDistance dist{d.attribute("link1").value(), URDF::vec(URDF::numbers(d, "xyz1"), V3{}),
                        d.attribute("link2").value(), URDF::vec(URDF::numbers(d, "xyz2"), V3{}),
                        URDF::toNumber(URDF::numbers(d, "length")).value_or(0)};
      // Written as a negated "greater than" so that NaN is refused too; "<= 0" would let it
      // through.
      if (!model.links.contains(dist.link1) || !model.links.contains(dist.link2) || !(dist.length > 0))
        badDistance = true;
      // A bad distance is still stored, so that the count rejection compares is the number of
      // elements written.
      loop.distances.push_back(std::move(dist));
    }
    // The reason is worked out before loop is moved. A rejected element only leaves a warning, and
    // reading goes on with the next one.
    if (std::string reason = rejection(loop, model, badDistance); !reason.empty())
      model.warnings.push_back("wb_loop ignored: " + reason);
    else
      model.loops.push_back(std::move(loop));
  }
}

void writeLoopElements(const std::vector<Loop>& loops, std::string& out) {
  for (const Loop& loop : loops) {
    std::string joints;
    // Single blanks between the names, the separator splitNames takes apart when the text is read
    // back.
    for (const std::string& j : loop.joints) joints += (joints.empty() ? "" : " ") + j;
    out += "  <wb_loop joints=\"" + escXml(joints) + "\">\n";
    for (const LoopDistance& d : loop.distances) {
      out += "    <distance link1=\"" + escXml(d.link1) + "\" xyz1=\"" + vecText(d.xyz1) + "\" link2=\"" +
             escXml(d.link2) + "\" xyz2=\"" + vecText(d.xyz2) + "\" length=\"" + nf(d.length) + "\"/>\n";
    }
    out += "  </wb_loop>\n";
  }
}

}  // namespace vantor
