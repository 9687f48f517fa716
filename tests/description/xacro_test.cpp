/*
 * Runs the xacro processor on file sets built in memory and compares the outcome with exact
 * expected text: the expanded document, its warnings and arguments, or the message of the Error it
 * throws. A set comes from setOf, robot wraps a body in a root element, and expand treats the
 * first file listed as the main one. On top of these, bodyOf returns what stands inside the root
 * and errorOf the message of a failed run. Tests that need another main file or an entry with an
 * origin call Xacro::run themselves. No state is shared between tests, so their order does not
 * matter.
 */
#include "engine/description/xacro.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/error.h"

namespace vantor {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// Entries hold the text itself, so nothing here touches the disk. The paths are the names by which
// includes and load_yaml look files up.
FileSet setOf(const Files& files) {
  FileSet set;
  for (const auto& [path, text] : files) set.add(path, FileSet::Entry::text(text));
  return set;
}

// The body goes in unescaped. Expressions placed in a double-quoted attribute therefore write
// their strings in single quotes. The namespace declaration does not survive expansion, which is
// why bodyOf looks for a root that has just the name attribute.
std::string robot(const std::string& body) {
  return "<robot xmlns:xacro=\"http://www.ros.org/wiki/xacro\" name=\"r\">" + body + "</robot>";
}

// The list must not be empty, since its first path names the main file; the order of the others
// does not matter.
XacroResult expand(const Files& files, const std::map<std::string, std::string>& args = {}) {
  return Xacro::run(setOf(files), files.front().first, args);
}

// The document without its declaration, on one line.
std::string flat(const pugi::xml_document& doc) {
  // The raw format adds no line breaks or indentation and writes empty elements as <a/>, so the
  // expected texts can be compared character by character.
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
  return out.str();
}

std::string bodyOf(const Files& files, const std::map<std::string, std::string>& args = {}) {
  std::string s = flat(expand(files, args).doc);
  std::string open = "<robot name=\"r\">";
  // The 8 is the length of the closing </robot>. When the root has other attributes or is closed
  // at once, the whole document is returned, so a failing comparison shows it and the subtraction
  // below cannot wrap around.
  if (s.rfind(open, 0) != 0 || s.size() < open.size() + 8) return s;
  return s.substr(open.size(), s.size() - open.size() - 8);
}

// Catches the project's Error alone; another kind of exception leaves the function and fails the
// test with its own report.
std::string errorOf(const Files& files, const std::map<std::string, std::string>& args = {}) {
  try {
    expand(files, args);
  } catch (const Error& e) {
    return e.what();
  }
  // Stands in for a message, so a run that should have failed shows up as an ordinary text
  // mismatch.
  return "(no error)";
}

// Expected texts are what Python prints for the same expression (repr of floats without ".0").
TEST(Xacro, ExpressionValuesAsText) {
  // Each expression fills an attribute, so the table also fixes how values become text: 2.0 loses
  // its fraction, a list is joined with spaces and None becomes nothing. Some rows pin easily
  // broken rules: -7 % 3 is 2 because the result takes the divisor's sign, -2**2 is -4 because the
  // power binds first, copysign(1, -0.0) is -1 only if the sign of zero survives parsing, and '2'
  // == 2 is true because numeric text compares as a number. A doubled dollar sign leaves the brace
  // form unexpanded.
  struct Case {
    const char* expr;
    const char* text;
  } cases[] = {
      {"${radians(90)}", "1.5707963267948966"},
      {"${0.1 + 0.2}", "0.30000000000000004"},
      {"${2.0}", "2"},
      {"${7 // 2}", "3.5"},
      {"${-7 % 3}", "2"},
      {"${2**10}", "1024"},
      {"${2**-1}", "0.5"},
      {"${-2**2}", "-4"},
      {"${1e-5}", "1e-05"},
      {"${1e16}", "1e+16"},
      {"${80/255}", "0.3137254901960784"},
      {"${degrees(1)}", "57.29577951308232"},
      {"${atan2(1, 2)}", "0.4636476090008061"},
      {"${math.pi / 2}", "1.5707963267948966"},
      {"${log(8, 2)}", "3"},
      {"${sqrt(16) + fabs(-1) + abs(-1)}", "6"},
      {"${round(2.5)} ${round(-2.5)} ${round(1.23456, 2)}", "3 -2 1.23"},
      {"${int(-2.7)} ${float('1.5')} ${floor(-0.5)} ${ceil(0.2)}", "-2 1.5 -1 1"},
      {"${copysign(1, -0.0)}", "-1"},
      {"${min(3, 1, 2)} ${max([3, 1, 2])}", "1 3"},
      {"${len('abc')} ${len([1, 2])}", "3 2"},
      {"${'äb'[0]} ${'äb'[-1]} ${len('äb')}", "ä b 2"},  // characters, not bytes
      {"${'a' + 'b'}", "ab"},
      {"${str(2.0) + 'x'}", "2x"},
      {"${[1, 2.5, 'x']}", "1 2.5 x"},
      {"${[1] + [2]}", "1 2"},
      {"${True} ${False} ${None}", "true false "},
      {"${1 if 0 else 2}", "2"},
      {"${'yes' if 2 > 1 else 'no'}", "yes"},
      {"${not 0 + 1}", "2"},  // not takes the operand right after it
      {"${0 or 'x'} ${1 and 0}", "x 0"},
      {"${'b' in ['a', 'b']} ${'ell' in 'hello'} ${3 not in [1]}", "true true true"},
      {"${'2' == 2} ${'2.0' < 3} ${1 < 2 < 3} ${3 > 2 > 5}", "true true true false"},
      {"${bool('False')} ${bool('x')} ${bool(0)}", "false true false"},
      {"${'it''s'}", "its"},
      {"${'a\\'b'}", "a'b"},
      {"a${1}b${2}c", "a1b2c"},
      {"$${literal} ${1}", "${literal} 1"},
      {"$(eval 1 + 2)", "3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expr);
    // Compares the whole body, so text around and between several expressions in one attribute is
    // checked as well.
    EXPECT_EQ(bodyOf({{"r.xacro", robot(std::string("<a v=\"") + c.expr + "\"/>")}}),
              std::string("<a v=\"") + c.text + "\"/>");
  }
}

// The Python that description packages write in ${…}: string methods, slices, tuples and dicts,
// membership, conditionals and the built-ins. Expected texts are the values python3 gives for the
// same expressions (with the same names bound), written out as xacro writes values.
TEST(Xacro, PythonOfDescriptionPackages) {
  // xyz stays text because it is three numbers and not one, so split works on it. The no_prefix
  // text "false" has to count as false in a condition, or '' if no_prefix else arm_id + '_' would
  // give nothing instead of fr3_.
  const std::string names = R"~(<xacro:property name="xyz" value="0.1 -0.2 0.3"/><xacro:property name="arm_id" value="fr3"/>
      <xacro:property name="no_prefix" value="false"/><xacro:property name="names" value="${['a', 'b', 'c']}"/>)~";
  // Lists come out joined by spaces, so an empty item shows as a doubled space:
  // 'a,b,,c'.split(',') gives "a b  c". Splitting ' a b c ' with None and 1 skips the leading
  // blank, cuts once and keeps the rest with its trailing blank. Slice bounds beyond the ends are
  // clamped, so [1, 2, 3][-5:2] is 1 2. In '{:05.1f}', 2.26 is rounded to 2.3 and filled with
  // zeros to five characters, 002.3. Of two equal keys in a map the later wins.
  struct Case {
    const char* expr;
    const char* text;
  } cases[] = {
      {"xyz.split(' ')[0]", "0.1"},
      {"xyz.split(' ')[2]", "0.3"},
      {"xyz.split()", "0.1 -0.2 0.3"},
      {"len(xyz.split(' '))", "3"},
      {"float(xyz.split()[1]) * 2", "-0.4"},
      {"'  a  b '.split()", "a b"},
      {"'a,b,,c'.split(',')", "a b  c"},
      {"'a,b,,c'.split(',', 1)", "a b,,c"},
      {"' a b c '.split(None, 1)", "a b c "},
      {"'-'.join(['x', 'y', 'z'])", "x-y-z"},
      {"'_'.join(xyz.split(' '))", "0.1_-0.2_0.3"},
      {"''.join(names)", "abc"},
      {"'  pad '.strip()", "pad"},
      {"'xxhixx'.strip('x')", "hi"},
      {"'  l  '.lstrip() + '|'", "l  |"},
      {"'|' + '  r  '.rstrip()", "|  r"},
      {"'panda_link0'.replace('panda', arm_id)", "fr3_link0"},
      {"'aaa'.replace('a', 'b', 2)", "bba"},
      {"'ab'.replace('', '-')", "-a-b-"},
      {"'Fr3_Hand'.lower() + ' ' + 'Fr3_Hand'.upper()", "fr3_hand FR3_HAND"},
      {"arm_id.startswith('fr')", "true"},
      {"'fr3_joint1'.endswith(('1', '2'))", "true"},
      {"'fr3_joint3'.endswith(('1', '2'))", "false"},
      {"'{}_{}'.format(arm_id, 'link0')", "fr3_link0"},
      {"'{1}{0}{1}'.format('a', 'b')", "bab"},
      {"'{:.3f}'.format(pi)", "3.142"},
      {"'{{{}}}'.format(7)", "{7}"},
      {"'{:05.1f}'.format(2.26)", "002.3"},
      {"'{:d}/{:+.2f}'.format(42, 1.5)", "42/+1.50"},
      {"'{:e}'.format(12345.678)", "1.234568e+04"},
      {"'{:6}'.format('ab') + '|'", "ab    |"},
      {"'{:4}'.format(7)", "   7"},
      {"'{:.2}'.format('abc')", "ab"},
      {"'panda_link0'[6:]", "link0"},
      {"'abcdef'[1:5:2]", "bd"},
      {"'abcdef'[::-1]", "fedcba"},
      {"'abcdef'[-2:]", "ef"},
      {"'abcdef'[:-4]", "ab"},
      {"[1, 2, 3, 4][1:3]", "2 3"},
      {"[1, 2, 3, 4][::-2]", "4 2"},
      {"'abc'[5:] + '|'", "|"},
      {"[1, 2, 3][-5:2]", "1 2"},
      {"'äbc'[1:]", "bc"},
      {"'äbc'[::-1]", "cbä"},
      {"names[-1]", "c"},
      {"arm_id[0:2]", "fr"},
      {"(1, 2)[1]", "2"},
      {"len((1, 2, 3))", "3"},
      {"(3,)[0]", "3"},
      {"{'a': 1, 'b': 2}['b']", "2"},
      {"len({'x': 1, 'y': 2})", "2"},
      {"'a' in {'a': 1}", "true"},
      {"{'k': [1, 2]}['k'][1]", "2"},
      {"{1: 'one'}[1]", "one"},
      {"len({})", "0"},
      {"{'a': 1, 'a': 2}['a']", "2"},
      {"'x' in 'xyz'", "true"},
      {"arm_id not in ['panda', 'fer']", "true"},
      {"'b' in names", "true"},
      {"'' if no_prefix else arm_id + '_'", "fr3_"},
      {"pi/2.0 if 'y' in 'y' else 0", "1.5707963267948966"},
      {"1 if len(names) > 2 else 0", "1"},
      {"int('7') + int(2.9) + int(-2.9)", "7"},
      {"float('2.5') * 2", "5"},
      {"str(7) + str('x')", "7x"},
      {"[bool(''), bool([]), bool([0])]", "false false true"},
      {"abs(-2.5)", "2.5"},
      {"[min(3, 1, 2), max('abc', 'abd'), min([4, 2])]", "1 abd 2"},
      {"round(3.14159, 2)", "3.14"},
      {"round(-1.26, 1)", "-1.3"},
      {"math.sqrt(2)", "1.4142135623730951"},
      {"math.atan2(1, 1)", "0.7853981633974483"},
      {"math.cos(math.pi)", "-1"},
      {"[math.floor(-1.5), math.ceil(1.2)]", "-2 2"},
      {"math.log(100, 10)", "2"},
      {"math.degrees(math.pi / 4)", "45"},
      {"radians(180) / pi", "1"},
      {"pow(2, 0.5)", "1.4142135623730951"},
      {"len('äbc')", "3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expr);
    // The property definitions in front leave nothing in the output, so the body is the one
    // element that holds the result.
    EXPECT_EQ(bodyOf({{"r.xacro", robot(names + "<a v=\"${" + c.expr + "}\"/>")}}), std::string("<a v=\"") + c.text + "\"/>");
  }
}

// Faults in those forms name what went wrong.
TEST(Xacro, PythonFaults) {
  // Only the reason is listed; the check adds the expression before it and the file name after it.
  // In '{} {}'.format(1) the second field counts on to index 1, and one argument has index 0
  // alone. '{0} {}' fails although two arguments are there, because numbered and automatic fields
  // may not be mixed.
  struct Case {
    const char* expr;
    const char* reason;
  } cases[] = {
      {"'a'.split('')", "split: empty separator"},
      {"'a'.title()", "text has no function title"},
      {"'a'.lower(1)", "lower takes no arguments"},
      {"'{} {}'.format(1)", "format: replacement index 1 out of range"},
      {"'{0} {}'.format(1, 2)", "format: cannot switch from manual to automatic field numbering"},
      {"'{x}'.format(1)", "format: only numbered fields are supported, not {x}"},
      {"'{:q}'.format(1)", "format: unsupported format spec \"q\""},
      {"'{:d}'.format(1.5)", "format with d must be a whole number"},
      {"'a}'.format()", "format: single '}' in the format text"},
      {"'abc'[::0]", "slice step cannot be zero"},
      {"'abc'[0.5:]", "a slice bound must be a whole number"},
      {"{'a': 1}[1:]", "map cannot be sliced"},
      {"{[1]: 2}", "a list cannot be a key"},
      {"'x'.join(3)", "join needs a list, not number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expr);
    EXPECT_EQ(errorOf({{"r.xacro", robot(std::string("<a v=\"${") + c.expr + "}\"/>")}}),
              std::string("cannot evaluate ${") + c.expr + "}: " + c.reason + " (r.xacro)");
  }
}

// Macros written the way franka_description writes its capsules, prefixes and YAML limits.
TEST(Xacro, FrankaStyleMacros) {
  // For link1 the direction defaults to z, so sz is 0.28 / 2 = 0.14 and the origin's z is -0.19 +
  // 0.14. For the hand, direction y sets the roll to pi/2 and leaves sz at 0. The double star
  // passes on the children of <g>, so the wrapper itself disappears and the capsule inside it is
  // expanded. In the limits macro lazy_eval="false" evaluates the property where it is defined,
  // and limit.lower and limit['effort'] are two spellings of the same kind of lookup.
  Files files = {
      {"r.xacro", robot(R"~(<xacro:property name="arm_id" value="fr3"/>
        <xacro:property name="config" value="${xacro.load_yaml('limits.yaml')}"/>
        <xacro:macro name="capsule" params="radius length xyz:='0 0 0' direction:='z'">
          <xacro:property name="r" value="${pi/2.0 if 'y' in direction else 0}"/>
          <xacro:property name="x" value="${xyz.split(' ')[0]}"/>
          <xacro:property name="y" value="${xyz.split(' ')[1]}"/>
          <xacro:property name="z" value="${xyz.split(' ')[2]}"/>
          <xacro:property name="sz" value="${length / 2.0 if 'z' in direction else 0}"/>
          <collision><origin xyz="${x} ${y} ${z+sz}" rpy="${r} 0 0"/><geometry><sphere radius="${radius}"/></geometry></collision>
        </xacro:macro>
        <xacro:macro name="arm_link" params="name no_prefix:='false' **geometries">
          <xacro:property name="prefix" value="${'' if no_prefix else arm_id + '_'}"/>
          <link name="${prefix}${name}"><xacro:insert_block name="geometries"/></link>
        </xacro:macro>
        <xacro:macro name="limits" params="name">
          <xacro:property name="limit" value="${config[name]['limit']}" lazy_eval="false"/>
          <limit lower="${limit.lower}" upper="${limit.upper}" effort="${limit['effort']}" velocity="${limit.velocity}"/>
        </xacro:macro>
        <xacro:arm_link name="link1"><g><xacro:capsule xyz="0 0 -0.19" radius="${0.06+0.03}" length="0.28"/></g></xacro:arm_link>
        <xacro:arm_link name="hand" no_prefix="true"><g><xacro:capsule direction="y" radius="0.04" length="0.1"/></g></xacro:arm_link>
        <joint name="${arm_id}_joint1" type="revolute"><xacro:limits name="joint1"/></joint>)~")},
      {"limits.yaml", "joint1:\n  limit: {lower: -2.7437, upper: 2.7437, velocity: 2.62, effort: 87}\n"},
  };
  // The sum -0.19 + 0.14 appears as -0.04999999999999999, the nearest double's shortest text;
  // rounding it would change what the robot file says. The limit's attributes follow the macro's
  // order, not the YAML's.
  EXPECT_EQ(bodyOf(files), R"~(<link name="fr3_link1"><collision><origin xyz="0 0 -0.04999999999999999" rpy="0 0 0"/>)~"
                           R"~(<geometry><sphere radius="0.09"/></geometry></collision></link>)~"
                           R"~(<link name="hand"><collision><origin xyz="0 0 0" rpy="1.5707963267948966 0 0"/>)~"
                           R"~(<geometry><sphere radius="0.04"/></geometry></collision></link>)~"
                           R"~(<joint name="fr3_joint1" type="revolute">)~"
                           R"~(<limit lower="-2.7437" upper="2.7437" effort="87" velocity="2.62"/></joint>)~");
}

// Traces of the cases: " 0.5 " is trimmed to a number, so half * 2 is 1, and the list's last item
// is 3. With p at 1 and q at its default 3, "${p}${q}" is the text 13. Property a is used after b
// exists, so it gives 8 although b is defined below it. In the nested call v is 1, so outer sees
// fromInner as 2 and the top level sees g as 1. The last case needs mk's own w of 4: at the top
// level, where late is used, no w exists.
TEST(Xacro, PropertiesKeepWholeValuesAndScopes) {
  // ${2*pi} as a whole value is a number; numeric text becomes a number; a whole ${list} stays a list.
  EXPECT_EQ(bodyOf({{"r.xacro", robot(R"~(<xacro:property name="tp" value="${2*pi}"/>
      <xacro:property name="half" value=" 0.5 "/>
      <xacro:property name="l" value="${[1, 2, 3]}"/>
      <a v="${tp + 1}" w="${half * 2}" n="${len(l)}" i="${l[-1]}"/>)~")}}),
            R"~(<a v="7.283185307179586" w="1" n="3" i="3"/>)~");
  // A default after a value keeps the value; a default alone defines the property.
  EXPECT_EQ(bodyOf({{"r.xacro", robot(R"~(<xacro:property name="p" value="1"/>
      <xacro:property name="p" default="2"/><xacro:property name="q" default="3"/><a v="${p}${q}"/>)~")}}),
            R"~(<a v="13"/>)~");
  // Properties are evaluated lazily, in the scope where they were defined.
  EXPECT_EQ(bodyOf({{"r.xacro", robot(R"~(<xacro:property name="a" value="${b * 2}"/>
      <xacro:property name="b" value="4"/><x v="${a}"/>)~")}}),
            R"~(<x v="8"/>)~");
  // scope="parent" from a macro lands in the caller; scope="global" in the outermost scope.
  EXPECT_EQ(bodyOf({{"r.xacro", robot(R"~(
      <xacro:macro name="inner" params="v"><xacro:property name="fromInner" value="${v + 1}" scope="parent"/>
        <xacro:property name="g" value="${v}" scope="global"/></xacro:macro>
      <xacro:macro name="outer" params=""><xacro:inner v="1"/><o v="${fromInner}"/></xacro:macro>
      <xacro:outer/><t v="${g}"/>)~")}}),
            R"~(<o v="2"/><t v="1"/>)~");
  // What a macro leaves in its caller is evaluated later in the macro's scope, after other calls ran.
  EXPECT_EQ(bodyOf({{"r.xacro", robot(R"~(
      <xacro:macro name="mk" params="w"><xacro:property name="late" value="${w * 2}" scope="parent"/>
        <xacro:property name="blk" scope="parent"><b v="${w}"/></xacro:property></xacro:macro>
      <xacro:macro name="other" params="w"><o v="${w}"/></xacro:macro>
      <xacro:mk w="4"/><xacro:other w="1"/><xacro:other w="2"/><l v="${late}"/><xacro:insert_block name="blk"/>)~")}}),
            R"~(<o v="1"/><o v="2"/><l v="8"/><b v="4"/>)~");
}

// In the defaults case the first call takes a as 1 and b as 2, inherits c as 5 through ^, finds no
// outer d and falls back to 7. The second call passes a as 3, so b follows to 6, and its own c of
// 9 beats the inherited one. Blocks are handed out in the order of the parameters, but their place
// in the output is decided by the insert_block elements, so content can come before head. An
// attribute directive adds to the element around it, after the attributes written there.
TEST(Xacro, MacroParameters) {
  // Numeric attribute text is a number inside the body.
  EXPECT_EQ(bodyOf({{"r.xacro", robot(R"~(<xacro:macro name="m" params="length"><a v="${length + 1}"/></xacro:macro>
      <xacro:m length="0.5"/>)~")}}),
            R"~(<a v="1.5"/>)~");
  // Defaults (quoted, referring to other parameters), caret inheritance, dynamic scoping.
  EXPECT_EQ(bodyOf({{"r.xacro", robot(R"~(<xacro:property name="c" value="5"/><xacro:property name="outerOnly" value="o"/>
      <xacro:macro name="m" params="a:=1 b:='${a * 2}' c:=^ d:=^|7 e='x y'">
        <a v="${a} ${b} ${c} ${d} ${e} ${outerOnly}"/></xacro:macro>
      <xacro:m/><xacro:m a="3" c="9"/>)~")}}),
            R"~(<a v="1 2 5 7 x y o"/><a v="3 6 9 7 x y o"/>)~");
  // * takes the next child element, ** the children of the next one (elements and text), in order.
  EXPECT_EQ(bodyOf({{"r.xacro", robot(R"~(<xacro:macro name="m" params="*head **content">
        <out><xacro:insert_block name="content"/><xacro:insert_block name="head"/></out></xacro:macro>
      <xacro:property name="n" value="caller"/>
      <xacro:m><first v="${n}"/><wrap><b1/>text<b2/></wrap></xacro:m>)~")}}),
            R"~(<out><b1/>text<b2/><first v="caller"/></out>)~");
  // xacro:call, element and attribute directives.
  EXPECT_EQ(bodyOf({{"r.xacro", robot(R"~(<xacro:macro name="m" params="n"><xacro:element xacro:name="${n}" k="${1+1}">
        <xacro:attribute name="extra" value="${n}x"/></xacro:element></xacro:macro>
      <xacro:call macro="m" n="joint"/>)~")}}),
            R"~(<joint k="2" extra="jointx"/>)~");
}

TEST(Xacro, ConditionalsArgumentsAndCommands) {
  // Text and numbers both serve as conditions: " 1 " is trimmed and true, 2.5 is true because it
  // is not zero. An xacro:if without a value drops its content and raises no error, so <e/> is
  // absent.
  EXPECT_EQ(bodyOf({{"r.xacro", robot(R"~(<xacro:if value="true"><a/></xacro:if><xacro:if value="${0}"><b/></xacro:if>
      <xacro:unless value="False"><c/></xacro:unless><xacro:if value=" 1 "><d/></xacro:if><xacro:if><e/></xacro:if>
      <xacro:if value="${2.5}"><f/></xacro:if>)~")}}),
            "<a/><c/><d/><f/>");

  XacroResult r = expand({{"r.xacro", robot(R"~(<xacro:arg name="given" default="d1"/><xacro:arg name="dflt" default="d2"/>
      <xacro:arg name="none"/><xacro:arg name="dflt" default="other"/>
      <a v="$(arg given) $(arg dflt) [$(arg none)] ${xacro.arg('dflt')}"/>)~")}},
                         {{"given", "g"}});
  // The value passed in beats the default, the second declaration of dflt changes nothing, and an
  // argument with neither value nor default becomes empty text.
  EXPECT_EQ(flat(r.doc), R"~(<robot name="r"><a v="g d2 [] d2"/></robot>)~");
  // Three and not four, because the repeated declaration of dflt adds no entry. It is an ASSERT
  // because the entries are indexed next.
  ASSERT_EQ(r.args.size(), 3u);
  EXPECT_EQ(r.args[0].name, "given");
  EXPECT_EQ(r.args[0].def, "d1");
  EXPECT_EQ(r.args[0].value, "g");
  EXPECT_EQ(r.args[1].value, "d2");
  // A missing default is reported as absent, which callers can tell from an empty one.
  EXPECT_FALSE(r.args[2].def.has_value());

  // The environment and the working directory are not consulted: $(env HOME) and $(cwd) give empty
  // text, and $(optenv) gives its default words. $(dirname) is the folder inside the set, written
  // as an absolute path, and a command that is not supported, such as $(anon x), stays as written.
  EXPECT_EQ(bodyOf({{"pkg/urdf/r.xacro", robot(R"~(<a f="$(find pkg)/m.stl" d="$(dirname)" e="[$(env HOME)]"
      o="$(optenv NOPE a b)" c="[$(cwd)]" u="$(anon x)"/>)~")}}),
            R"~(<a f="package://pkg/m.stl" d="/pkg/urdf" e="[]" o="a b" c="[]" u="$(anon x)"/>)~");
}

TEST(Xacro, IncludesFindAndNamespaces) {
  // $(find my_robot) resolves inside a set whose paths do not start with my_robot.
  Files files = {
      {"urdf/robot.xacro", robot(R"~(<xacro:include filename="$(find my_robot)/urdf/parts.xacro"/>
        <xacro:include filename="parts.xacro" ns="p"/><xacro:part/><xacro:p.part/><w v="${p.width * 2}"/>
        <y v="${load_yaml('../config/c.yaml')['joints'][1]['max']}"/>)~")},
      {"urdf/parts.xacro", robot(R"~(<xacro:property name="width" value="0.25"/>
        <xacro:macro name="part"><part f="$(dirname)"/></xacro:macro>)~")},
      {"config/c.yaml", "joints:\n  - {name: j1, max: 1.0}\n  - {name: j2, max: 2.5}\n"},
  };
  // parts.xacro is included twice, once plainly and once as p, so part and p.part both exist and
  // each prints the folder of the file that defines them. p.width is 0.25, doubled to 0.5. The
  // YAML path counts from urdf, the including file's folder, and joints[1] is j2 with max 2.5.
  EXPECT_EQ(bodyOf(files), R"~(<part f="/urdf"/><part f="/urdf"/><w v="0.5"/><y v="2.5"/>)~");

  // After file:// a package is a path: its folder in the set, absolute, so the lookup keeps to it.
  Files checkout = {
      {"ros2_checkout/urdf/r.xacro", robot(R"~(<a f="file://$(find ur_description)/meshes/m.dae"
        g="$(find ur_description)/meshes/m.dae" h="file://$(find elsewhere)/m.dae"/>
        <xacro:include filename="$(dirname)/inc.xacro"/>)~")},
      {"ros2_checkout/urdf/inc.xacro", robot(R"~(<included/>)~")},
      {"ros2_checkout/package.xml", "<package><name>ur_description</name></package>"},
  };
  EXPECT_EQ(bodyOf(checkout), R"~(<a f="file:///ros2_checkout/meshes/m.dae" g="package://ur_description/meshes/m.dae" )~"
                              R"~(h="file:///elsewhere/m.dae"/><included/>)~");

  // file:// in front of a $(find) that a property made earlier: an absolute path as well, never
  // "file://package://…"; where the set was read from disk, the package's folder on the machine.
  const std::string urls = robot(R"~(<xacro:property name="dir" value="$(find ur_description)/meshes"/>
      <a f="file://$(find ur_description)/m.dae" g="file://${dir}/m.dae" h="${'file://' + dir}/m.dae"/>)~");
  struct UrlCase {
    const char* origin;  // where the package's manifest was read from; empty: no disk file
    const char* body;
  } urlCases[] = {
      {"", R"~(<a f="file:///ros2_checkout/m.dae" g="file:///ros2_checkout/meshes/m.dae" )~"
           R"~(h="file:///ros2_checkout/meshes/m.dae"/>)~"},
      {"/home/me/src/Universal_Robots/package.xml",
       R"~(<a f="file:///home/me/src/Universal_Robots/m.dae" g="file:///home/me/src/Universal_Robots/meshes/m.dae" )~"
       R"~(h="file:///home/me/src/Universal_Robots/meshes/m.dae"/>)~"},
  };
  for (const UrlCase& c : urlCases) {
    // Built by hand because setOf passes no origin. Only the manifest gets one, which suffices to
    // turn the package's folder into a path on the machine.
    FileSet set;
    set.add("ros2_checkout/urdf/r.xacro", FileSet::Entry::text(urls));
    set.add("ros2_checkout/package.xml", FileSet::Entry::text("<package><name>ur_description</name></package>", c.origin));
    const std::string s = flat(Xacro::run(set, "ros2_checkout/urdf/r.xacro", {}).doc);
    EXPECT_EQ(s, std::string("<robot name=\"r\">") + c.body + "</robot>") << c.origin;
  }

  // A missing include is a warning, given once however often it is met, and the rest expands.
  XacroResult r = expand({{"r.xacro", robot(R"~(<xacro:macro name="m"><xacro:include filename="gone.xacro"/></xacro:macro>
      <xacro:m/><xacro:m/><xacro:unknown_thing/><kept/>)~")}});
  // An unknown xacro tag is dropped like a missing include, and the elements after both still
  // appear.
  EXPECT_EQ(flat(r.doc), R"~(<robot name="r"><kept/></robot>)~");
  // Macro m runs twice but its include is reported once. The comparison also fixes the order,
  // which is that of the first encounter.
  EXPECT_EQ(r.warnings, (std::vector<std::string>{"include not found: gone.xacro",
                                                  "unknown xacro tag <xacro:unknown_thing> ignored"}));
}

TEST(Xacro, RootAndNodes) {
  // The root keeps its name and substituted attributes, not its namespace declarations; comments and
  // blank text go, other text is substituted; a file using xacro: without declaring it still expands.
  XacroResult r = Xacro::run(setOf({{"r.xacro", R"~(<robot name="${'a' + 'b'}" xmlns:foo="x"><!-- c -->
      <xacro:property name="t" value="T"/><e>${t} and <![CDATA[raw]]></e></robot>)~"}}),
                             "r.xacro", {});
  // The robot helper is not used, since the input has to lack the xacro namespace declaration. The
  // text keeps its blank before the CDATA section, and that section stays one instead of becoming
  // plain text.
  EXPECT_EQ(flat(r.doc), R"~(<robot name="ab"><e>T and <![CDATA[raw]]></e></robot>)~");
}

// Every fault ends the run with its own message, exactly once (not wrapped by the include or macro
// it happened in).
TEST(Xacro, Errors) {
  // The first entry of files is the main file, except in the case whose description says it is
  // missing. Where a message ends in a file name, it is the file holding the faulty text, so a
  // fault in an include names the include. In the unbalanced case the inner brace pairs with the
  // only closing one, which leaves the outer ${ open.
  struct Case {
    const char* what;
    Files files;
    const char* message;
  } cases[] = {
      {"main file missing", {{"x.xacro", robot("")}}, "cannot read missing.xacro"},
      {"include cycle",
       {{"a.xacro", robot(R"~(<xacro:include filename="b.xacro"/>)~")},
        {"b.xacro", robot(R"~(<xacro:include filename="a.xacro"/>)~")}},
       "include depth exceeded (cycle?)"},
      {"runaway recursion",
       {{"r.xacro", robot(R"~(<xacro:macro name="m" params="n"><xacro:m n="${n+1}"/></xacro:macro><xacro:m n="0"/>)~")}},
       "macro recursion too deep: m"},
      {"circular property",
       {{"r.xacro", robot(R"~(<xacro:property name="a" value="${b}"/><xacro:property name="b" value="${a + 1}"/>
          <x v="${a}"/>)~")}},
       "circular property definition: a"},
      {"circular property inside an included macro",
       {{"r.xacro", robot(R"~(<xacro:include filename="m.xacro"/><xacro:m/>)~")},
        {"m.xacro", robot(R"~(<xacro:macro name="m" params="p:=${p}"><x v="${p}"/></xacro:macro>)~")}},
       "circular property definition: p"},
      {"not a boolean, naming the file",
       {{"r.xacro", robot(R"~(<xacro:include filename="urdf/inc.xacro"/>)~")},
        {"urdf/inc.xacro", robot(R"~(<xacro:if value="maybe"><a/></xacro:if>)~")}},
       "xacro:if value \"maybe\" is not a boolean (urdf/inc.xacro)"},
      {"unless not a boolean", {{"r.xacro", robot(R"~(<xacro:unless value="${[1]}"/>)~")}},
       "xacro:unless value \"1\" is not a boolean (r.xacro)"},
      {"undefined argument, naming the file",
       {{"r.xacro", robot(R"~(<xacro:include filename="urdf/arm.xacro"/>)~")},
        {"urdf/arm.xacro", robot(R"~(<a v="$(arg nope)"/>)~")}},
       "$(arg nope): undefined argument (urdf/arm.xacro)"},
      {"undefined argument in an expression", {{"r.xacro", robot(R"~(<a v="${xacro.arg('nope')}"/>)~")}},
       "$(arg nope): undefined argument (r.xacro)"},
      {"missing parameter", {{"r.xacro", robot(R"~(<xacro:macro name="m" params="x"/><xacro:m/>)~")}},
       "macro m: missing parameter \"x\""},
      {"missing block", {{"r.xacro", robot(R"~(<xacro:macro name="m" params="*b"/><xacro:m/>)~")}},
       "macro m: missing block parameter *b"},
      {"no block", {{"r.xacro", robot(R"~(<xacro:property name="zz" value="1"/><xacro:insert_block name="zz"/>)~")}},
       "insert_block: no block named \"zz\" (r.xacro)"},
      {"unknown call", {{"r.xacro", robot(R"~(<xacro:call macro="nope"/>)~")}}, "xacro:call — unknown macro"},
      {"unbalanced", {{"r.xacro", robot(R"~(<a v="x ${1 + {2}"/>)~")}}, "unbalanced ${ in \"x ${1 + {2}\""},
      {"undefined name", {{"r.xacro", robot(R"~(<a v="${foo + 1}"/>)~")}},
       "undefined name \"foo\" in ${foo + 1} (r.xacro)"},
      {"parse error", {{"r.xacro", robot(R"~(<a v="${1 +}"/>)~")}}, "cannot parse expression ${1 +} (r.xacro)"},
      {"yaml missing", {{"r.xacro", robot(R"~(<a v="${xacro.load_yaml('p.yaml')}"/>)~")}},
       "load_yaml: file not found: p.yaml"},
      {"xml error", {{"r.xacro", "<robot><link></robot>"}}, "XML error in r.xacro, line 1, column "},
      {"xml error in include",
       {{"r.xacro", robot(R"~(<xacro:include filename="i.xacro"/>)~")}, {"i.xacro", "<robot"}},
       "XML error in i.xacro, "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string got;
    try {
      // The description doubles as a switch: changing "main file missing" in the table means
      // changing it here too. The string_view makes this compare the characters and not the two
      // pointers.
      Xacro::run(setOf(c.files), std::string_view(c.what) == "main file missing" ? "missing.xacro" : c.files[0].first, {});
      // Reached only when the run returned, so a fault that goes undetected is reported as a
      // mismatch.
      got = "(no error)";
    } catch (const Error& e) {
      got = e.what();
    }
    // What follows the position in an XML error depends on the parser, so these messages are
    // compared up to there.
    if (std::string_view(c.message).rfind("XML error", 0) == 0)
      EXPECT_EQ(got.rfind(c.message, 0), 0u) << got;
    else
      EXPECT_EQ(got, c.message);
  }
}

// Expressions compute values only: words and forms that would run code elsewhere are refused.
TEST(Xacro, RefusedWords) {
  for (const char* expr : {"import os", "__import__('os') if this else 1", "new Foo()", "eval('1')", "function()",
                           "x.constructor", "x.prototype", "x => 1", "`ls`"}) {
    SCOPED_TRACE(expr);
    // The same message answers all of them, with the full expression and no file name. x is not
    // defined here, yet x.constructor does not fail as an undefined name, so the refusal comes
    // before names are looked up.
    EXPECT_EQ(errorOf({{"r.xacro", robot(std::string("<a v=\"${") + expr + "}\"/>")}}),
              std::string("unsupported expression: ") + expr);
  }
  // As text inside a string the words are harmless.
  EXPECT_EQ(bodyOf({{"r.xacro", robot(R"~(<a v="${'import this'}"/>)~")}}), R"~(<a v="import this"/>)~");
}

// Long chains of operators nest like brackets; both are bounded, and the message names the bound.
TEST(Xacro, ExpressionNestingAndLengthLimits) {
  // Makes a chain whose value equals its number of terms: sum(3) is "1+1+1".
  auto sum = [](int terms) {
    std::string s = "1";
    for (int i = 1; i < terms; ++i) s += "+1";
    return s;
  };
  auto attribute = [](const std::string& expr) { return robot("<a v=\"${" + expr + "}\"/>"); };
  // 200 terms are still accepted, and the next line shows that one more is not, which pins the
  // bound from both sides.
  EXPECT_EQ(bodyOf({{"r.xacro", attribute(sum(200))}}), "<a v=\"200\"/>");
  // The message quotes the first 120 characters of the expression and an ellipsis, so a huge
  // expression cannot make a huge message.
  EXPECT_EQ(errorOf({{"r.xacro", attribute(sum(201))}}),
            "expression is nested too deeply (more than 200 levels) in ${" + sum(201).substr(0, 120) + "…} (r.xacro)");
  // Brackets count towards the same bound as the chain of operators, so 201 of them fail with the
  // same words.
  EXPECT_EQ(errorOf({{"r.xacro", attribute(std::string(201, '(') + "1" + std::string(201, ')'))}}).rfind(
                "expression is nested too deeply (more than 200 levels) in ${((((", 0),
            0u);
  // One item to start with and 1048576 added: exactly one above the bound. The brackets do not
  // nest, so the list's length is what stops it.
  std::string items = "[0";
  for (size_t i = 0; i < size_t(1) << 20; ++i) items += ",0";
  const std::string tooLong = errorOf({{"r.xacro", attribute(items + "]")}});
  // Only the start is compared, and a failure prints at most 200 characters instead of megabytes.
  EXPECT_EQ(tooLong.rfind("expression has more than 1048576 items in one list", 0), 0u) << tooLong.substr(0, 200);
  // A comparison inside another keeps both operator lists apart.
  EXPECT_EQ(bodyOf({{"r.xacro", attribute("1 < (2 == 2) + 1 <= 2")}}), "<a v=\"true\"/>");
}

// Bytes that are not UTF-8, from the file, an entity, a YAML file or an argument, never reach the
// document; each source is warned about once.
TEST(Xacro, InvalidUtf8BecomesReplacementCharacters) {
  // The bad bytes come in four ways: \xff in the file, a surrogate written as an entity, \xfe in
  // the YAML and a lone lead byte \xc3 in the argument.
  FileSet set = setOf({{"pkg/r.xacro", robot("<a v=\"x\xff\" w=\"&#xD800;\" y=\"${xacro.load_yaml('p.yaml')['k']}\" "
                                             "z=\"$(arg name)\"/>")},
                       {"pkg/p.yaml", "k: v\xfe\n"}});
  XacroResult r = Xacro::run(set, "pkg/r.xacro", {{"name", "n\xc3"}});
  // One replacement per bad byte. pugixml turns the entity D800 into three bytes, none of them
  // valid in UTF-8 there, hence three characters.
  EXPECT_EQ(flat(r.doc),
            "<robot name=\"r\"><a v=\"x\uFFFD\" w=\"\uFFFD\uFFFD\uFFFD\" y=\"v\uFFFD\" z=\"n\uFFFD\"/></robot>");
  // The argument is reported first, then the main file, then the YAML that is loaded while the
  // file expands. The raw byte and the entity are both in r.xacro and share one warning.
  EXPECT_EQ(r.warnings, (std::vector<std::string>{"argument name: invalid UTF-8 replaced by U+FFFD",
                                                  "invalid UTF-8 in pkg/r.xacro replaced by U+FFFD",
                                                  "invalid UTF-8 in pkg/p.yaml replaced by U+FFFD"}));
}

// Three kinds of growth meet three separate bounds: the size of the expansion, the length of one
// value and the depth of nested evaluation. Each must end in an Error instead of using up time,
// memory or the stack.
TEST(Xacro, RunawayGrowthStops) {
  // Each level calls the next twice: 2^30 calls if nothing stopped it.
  std::string macros;
  // Writes m0 to m29, each calling the next one twice; m30 is the leaf that ends the chain. The
  // calls are just 31 levels deep, so it is their number and not their depth that has to be
  // bounded.
  for (int i = 0; i < 30; ++i)
    macros += "<xacro:macro name=\"m" + std::to_string(i) + "\"><xacro:m" + std::to_string(i + 1) + "/><xacro:m" +
              std::to_string(i + 1) + "/></xacro:macro>";
  macros += "<xacro:macro name=\"m30\"><l/></xacro:macro><xacro:m0/>";
  EXPECT_EQ(errorOf({{"r.xacro", robot(macros)}}).rfind("xacro expansion too large", 0), 0u);
  // Text doubled at every property: stopped at its size limit.
  std::string props = "<xacro:property name=\"p0\" value=\"xxxxxxxxxxxxxxxx\"/>";
  // Each property is the one before it written twice. From 16 characters, p39 would reach 16 *
  // 2^39, about 8.8 million million, so the check has to come while the text is still growing.
  for (int i = 1; i < 40; ++i)
    props += "<xacro:property name=\"p" + std::to_string(i) + "\" value=\"${p" + std::to_string(i - 1) + " + p" +
             std::to_string(i - 1) + "}\"/>";
  props += "<a v=\"${p39}\"/>";
  EXPECT_EQ(errorOf({{"r.xacro", robot(props)}}).rfind("xacro value too long", 0), 0u);
  // A chain of properties each needing the one before it: stopped before the stack runs out.
  std::string chain = "<xacro:property name=\"c0\" value=\"1\"/>";
  // Properties are evaluated when they are used, so reading c19999 asks for c19998 and so on down
  // to c0. Defining them costs no depth; the single use in the last element does.
  for (int i = 1; i < 20000; ++i)
    chain += "<xacro:property name=\"c" + std::to_string(i) + "\" value=\"${c" + std::to_string(i - 1) + "}\"/>";
  chain += "<a v=\"${c19999}\"/>";
  // The chain is not circular, so it must be reported as too deep and not as a circular
  // definition.
  EXPECT_EQ(errorOf({{"r.xacro", robot(chain)}}), "xacro nesting too deep (r.xacro)");
}

}  // namespace
}  // namespace vantor
