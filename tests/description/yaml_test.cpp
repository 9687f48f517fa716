/*
 * Checks parseYAML by turning the parsed Value tree back into one line of text with a recursive
 * renderer and comparing it with an expected string, so one table row covers structure, scalar
 * kinds and key order together. Separate tests cover what that text does not settle: the exact
 * result of a degrees conversion, lookup through get, and deep nesting, where indented maps end in
 * an Error but inline brackets come back as text.
 */
#include "engine/description/yaml.h"

#include <gtest/gtest.h>

#include <numbers>

#include "engine/core/error.h"
#include "engine/description/xacro_expr.h"

namespace vantor {
namespace {

// A compact, unambiguous rendering: {k: v, …}, [a, …], "text", numbers, true/false, null.
std::string show(const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null: return "null";
    case Value::Kind::Bool: return v.flag ? "true" : "false";
    case Value::Kind::Number: return numberText(v.num);
    // The quotes tell text from numbers: "0.5" in quotes stays text while .5 shows as a bare 0.5.
    // Inner quotes are not escaped and map keys are not quoted.
    case Value::Kind::Text: return "\"" + v.str + "\"";
    case Value::Kind::List: {
      std::string s = "[";
      for (size_t i = 0; i < v.list->size(); ++i) s += (i ? ", " : "") + show((*v.list)[i]);
      return s + "]";
    }
    case Value::Kind::Map: {
      std::string s = "{";
      bool first = true;
      // Keys appear in the map's iteration order, and the table expects document order, such as
      // shoulder before hash; a container that sorted its keys would fail those rows.
      for (const auto& [k, item] : *v.map) {
        s += (first ? "" : ", ") + k + ": " + show(item);
        first = false;
      }
      return s + "}";
    }
  }
  return "?";
}

TEST(Yaml, Documents) {
  struct Case {
    const char* what;
    const char* text;
    const char* value;
  } cases[] = {
      {"empty", "", "{}"},
      {"only comments", "# a\n\n---\n...\n", "{}"},
      {"nested maps, comments, numbers",
       "# head\nkinematics:\n  shoulder:\n    x: 0\n    z: 0.1625 # measured\n  hash: calib_1\ntop: -2.5e-3\n",
       "{kinematics: {shoulder: {x: 0, z: 0.1625}, hash: \"calib_1\"}, top: -0.0025}"},
      {"list of inline maps",
       "joint_limits:\n  - {name: j1, max: 2.0}\n  - {name: 'j 2', max: -1, on: true}\n",
       "{joint_limits: [{name: \"j1\", max: 2}, {name: \"j 2\", max: -1, on: true}]}"},
      {"list items that open maps", "items:\n  - name: a\n    v: 1\n  - name: b\n    v: [1, 2.5, x, 'y']\n",
       "{items: [{name: \"a\", v: 1}, {name: \"b\", v: [1, 2.5, \"x\", \"y\"]}]}"},
      {"list at the key's indentation", "joints:\n- a\n- b\nnext: 1\n", "{joints: [\"a\", \"b\"], next: 1}"},
      {"dash alone, nested list", "l:\n  -\n    k: v\n  - - 1\n    - 2\n  - ~\n", "{l: [{k: \"v\"}, [1, 2], null]}"},
      {"scalars",
       "a: ~\nb: null\nc: yes\nd: no\ne: True\nf: \"0.5\"\ng: 'quoted # not a comment'\nh: a#b\ni: .5\nj: 5.\nk:\n",
       "{a: null, b: null, c: true, d: false, e: true, f: \"0.5\", g: \"quoted # not a comment\", h: \"a#b\", i: 0.5, "
       "j: 5, k: null}"},
      {"quoted keys and inline maps", "\"a b\": 1\n'c': {x: [1, {y: 2}], 'z': \"w\"}\n",
       "{a b: 1, c: {x: [1, {y: 2}], z: \"w\"}}"},
      {"broken inline text stays text", "a: [1, 2\nb: {x\n", "{a: \"[1, 2\", b: \"{x\"}"},
      {"lines that are not keys are skipped", "a: 1\njust text\nb:2\nc: 3\n", "{a: 1, c: 3}"},
      {"top-level list", "- 1\n- two\n", "[1, \"two\"]"},
      {"tags", "max: !degrees 180\nv: !radians 1.5\nt: !custom x\n", "{max: 3.141592653589793, v: 1.5, t: \"x\"}"},
      {"windows line ends", "a:\r\n  b: 1\r\n", "{a: {b: 1}}"},
  };
  // EXPECT_EQ does not stop the loop, so one run reports every failing row, each named by its
  // label.
  for (const auto& c : cases) EXPECT_EQ(show(parseYAML(c.text)), c.value) << c.what;
}

TEST(Yaml, DegreesTagMatchesTheUsualConversion) {
  // ROS converts !degrees with value * pi / 180 in that order; the last bit matters for equality.
  EXPECT_EQ(parseYAML("a: !degrees -360.0").get("a")->num, -360.0 * std::numbers::pi / 180.0);
}

TEST(Yaml, MapsAnswerGet) {
  Value v = parseYAML("a: 1\nb: {c: 2}\n");
  EXPECT_EQ(v.get("a")->num, 1);
  EXPECT_EQ(v.get("b")->get("c")->num, 2);
  // An absent key gives a null pointer, so a chained get like the one above is only valid when the
  // first key exists.
  EXPECT_EQ(v.get("missing"), nullptr);
}

TEST(Yaml, HostileNestingEndsWithAnError) {
  std::string deep;
  // Each key sits one space deeper than the last, from 0 to 399 spaces, which makes it the child
  // of the previous key and builds 400 levels.
  for (int i = 0; i < 400; ++i) deep += std::string(size_t(i), ' ') + "k:\n";
  EXPECT_THROW(parseYAML(deep), Error);
  // Inline nesting beyond the limit is read as text, not recursed into without end.
  std::string brackets(5000, '[');
  EXPECT_EQ(parseYAML("a: " + brackets).get("a")->str, brackets);
}

}  // namespace
}  // namespace vantor
