/*
 * Compiles program text line by line into a flat list of instructions with jumps between them. The
 * text is split into trimmed lines, which are sorted into the main program and its routines; each
 * of these is compiled as a unit with its own stack of open blocks. Jumps forward are emitted
 * first and pointed later, when the end of the block is reached, and calls once all routines have
 * addresses. A bad line adds an error and compiling goes on, so one run reports the problems of
 * many lines.
 */
#include "engine/program/compiler.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/error.h"
#include "engine/program/keywords.h"
#include "engine/program/tokenizer.h"
#include "engine/core/utf8_text.h"
#include "engine/program/zones.h"

namespace vantor {
namespace {

constexpr std::string_view kRobotForm = "robot = <name> {   or   robot* = <name> {   (the { goes on the same line)";

// Newlines need no place here because split cuts at them; '\r' does, so that lines ending in CRLF
// are trimmed clean.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
// ASCII only: the bytes of an accented letter end a word.
bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// One line of code: its comment dropped and trimmed.
struct Line {
  int ln = 0;
  std::string_view code;
};

// rest receives the offset just past the word, which is the length of s when the word is all there
// is.
std::string_view firstWord(std::string_view s, size_t* rest = nullptr) {
  size_t e = 0;
  while (e < s.size() && !isSpace(s[e])) ++e;
  if (rest) *rest = e;
  return s.substr(0, e);
}

// The word must end there: "robot*" and "robot =" start with robot, "robots" does not.
bool startsWithWord(std::string_view s, std::string_view lowerWord) {
  return s.size() >= lowerWord.size() && sameName(s.substr(0, lowerWord.size()), lowerWord) &&
         (s.size() == lowerWord.size() || !isWordChar(s[lowerWord.size()]));
}

struct RobotHead {
  bool par = false;
  std::string name;
};

// robot = NAME {, robot* = NAME {, any case; NAME in double or single quotes or bare.
std::optional<RobotHead> matchRobotHead(std::string_view s) {
  // s.back() needs a non-empty line, which the test before it ensures: a match has at least five
  // characters.
  if (!startsWithWord(s, "robot") || s.back() != '{') return std::nullopt;
  RobotHead h;
  size_t i = 5;
  auto skip = [&] {
    while (i < s.size() && isSpace(s[i])) ++i;
  };
  skip();
  if (i < s.size() && s[i] == '*') h.par = true, ++i;
  skip();
  if (i >= s.size() || s[i] != '=') return std::nullopt;
  ++i;
  // Takes what lies between the = and the final {. In "robot* = R 1 {" that is "R 1", so a bare
  // name may contain spaces.
  std::string_view body = trim(s.substr(i, s.size() - 1 - i));
  if (body.empty()) return std::nullopt;
  char q = body.front();
  if (q == '"' || q == '\'') {
    // Refuses an unclosed quote and the same quote inside the name; statement then answers with
    // the accepted form.
    if (body.size() < 2 || body.back() != q || body.substr(1, body.size() - 2).find(q) != std::string_view::npos)
      return std::nullopt;
    h.name = body.substr(1, body.size() - 2);
  } else {
    h.name = body;
  }
  return h;
}

// Tests the shape alone: "z10" passes, "z" and "z10a" do not. zoneRadius decides whether such a
// zone exists, which lets a wrong number be reported as an unknown zone and not as a stray word.
bool isZoneWord(std::string_view k) {
  return k == "fine" || (k.size() > 1 && k[0] == 'z' && k.find_first_not_of("0123456789", 1) == std::string_view::npos);
}

std::string unknownZoneHint() {
  std::string list;
  for (size_t i = 0; i < ZONE_NAMES.size(); ++i) {
    if (i) list += i + 1 == ZONE_NAMES.size() ? " or " : ", ";
    list += ZONE_NAMES[i];
  }
  return " (use " + list + ")";
}

// Target names of one robot (or of several together) by lower-case name.
using TargetIndex = std::unordered_map<std::string, std::string>;

void addTargets(TargetIndex& index, const Targets* targets) {
  if (!targets) return;
  // emplace keeps the first entry, so among names that differ only in case the target added first
  // wins.
  for (const Target& t : *targets) index.emplace(lowerName(t.name), t.name);
}

struct Routine {
  std::string name;
  int ln = 0;  // the proc line
  // Stays −1 when no endproc is found; run then takes the line for the closing ret from the last
  // line of the body.
  int endLn = -1;
  std::vector<Line> lines;
};

// Whom the lines being compiled are for.
struct Scope {
  const TargetIndex* targets = nullptr;  // null: not checked (a robot block whose robot is unknown)
  std::string robot;                     // the block's robot name, empty outside robot blocks
  int armJoints = 6;
};

struct Block {
  enum class Kind { kIf, kFor, kWhile, kRobot };
  Block(Kind k, int line) : kind(k), ln(line) {}
  Kind kind;
  int ln = 0;
  // Positions are indexes into the code, so they stay right while more instructions are appended.
  int head = -1;           // if: -1; for: forchk; while: jz; robot: the head (-1 when its robot is unknown)
  int pending = -1;        // if: the jz still to be pointed
  std::vector<int> exits;  // if: jmps to the end; loops: breaks
  bool hasElse = false;
  ins::ForInc inc;  // for
  Scope outer;      // robot: the scope to go back to
};

std::string_view kindWord(Block::Kind k) {
  switch (k) {
    case Block::Kind::kIf: return "if";
    case Block::Kind::kFor: return "for";
    case Block::Kind::kWhile: return "while";
    case Block::Kind::kRobot: return "robot";
  }
  return "";
}

class Compiler {
public:
  Compiler(std::string_view text, const CompileEnv& env) : env_(env) {
    split(text);
    // The active robot's targets go into allTargets_ before those of the other robots, so its
    // spelling of a shared name is the one kept.
    addTargets(activeTargets_, env.targets);
    addTargets(allTargets_, env.targets);
    for (const ProgramRobot& r : env.robots) addTargets(allTargets_, r.targets);
    // Sized once, before compiling starts: scopes hold pointers to these elements, which must not
    // move afterwards.
    robotTargets_.resize(env.robots.size());
    for (size_t i = 0; i < env.robots.size(); ++i) addTargets(robotTargets_[i], env.robots[i].targets);
  }

  // Lays the main program out from address 0 and closes it with end, so it cannot run on into the
  // routines behind it. Each routine closes with ret. Calls and variables are checked last,
  // because both may refer to something further down in the text.
  Compiled run() {
    std::vector<Line> main;
    std::vector<Routine> routines = collectRoutines(main);
    unit(main, Scope{&activeTargets_, "", env_.armJoints});
    emit(Op::end, main.empty() ? 0 : main.back().ln);
    std::unordered_set<std::string> defined;
    for (Routine& r : routines) {
      // A routine without a name or with one already taken is reported and its body is not
      // compiled, so procs keeps the first definition.
      if (r.name.empty()) {
        error(r.ln, "proc needs a name");
        continue;
      }
      if (!defined.insert(r.name).second) {
        error(r.ln, "routine " + r.name + " is defined twice");
        continue;
      }
      out_.procs[r.name] = static_cast<int>(out_.code.size());
      // A routine is not tied to one robot, so its targets may belong to any robot of the station;
      // the main program outside robot blocks is held to the active one.
      unit(r.lines, Scope{&allTargets_, "", env_.armJoints});
      emit(Op::ret, r.endLn >= 0 ? r.endLn : r.lines.empty() ? r.ln : r.lines.back().ln);
    }
    resolveCalls();
    unknownVariables();
    // Errors were collected unit by unit. The stable sort puts them in text order and leaves those
    // of one line in the order they were found.
    std::stable_sort(out_.errors.begin(), out_.errors.end(),
                     [](const CompileError& a, const CompileError& b) { return a.line < b.line; });
    out_.vars = vars_.names();
    // Moves the result out, so a Compiler is good for one run.
    return std::move(out_);
  }

private:
  void split(std::string_view text) {
    int ln = 0;
    size_t start = 0;
    // The <= lets the empty line after a final newline count as well: "a\n" gives two entries in
    // codeLines_, and empty text gives one.
    while (start <= text.size()) {
      size_t e = text.find('\n', start);
      std::string_view raw = text.substr(start, e == std::string_view::npos ? std::string_view::npos : e - start);
      // A # starts a comment wherever it stands, also between quotes.
      if (size_t hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
      std::string_view code = trim(raw);
      codeLines_.push_back(code);
      if (!code.empty()) lines_.push_back({ln, code});
      if (e == std::string_view::npos) break;
      start = e + 1;
      ++ln;
    }
  }

  std::vector<Routine> collectRoutines(std::vector<Line>& main) {
    std::vector<Routine> routines;
    // Points into routines, which grows only while no routine is open, so the pointer is never
    // left behind by a reallocation.
    Routine* open = nullptr;
    for (const Line& l : lines_) {
      size_t rest = 0;
      std::string_view w = firstWord(l.code, &rest);
      if (sameName(w, "proc")) {
        std::string name = validUtf8(lowerName(firstWord(trim(l.code.substr(rest)))));
        // The inner proc line is skipped and the outer routine stays open, so the lines that
        // follow go to the outer one and the next endproc closes it.
        if (open) {
          error(l.ln, "proc inside proc " + open->name + " (close it with endproc first)");
          continue;
        }
        routines.push_back({name, l.ln, -1, {}});
        open = &routines.back();
      } else if (sameName(w, "endproc")) {
        if (!open) {
          error(l.ln, "endproc without proc");
          continue;
        }
        open->endLn = l.ln;
        open = nullptr;
      } else {
        (open ? open->lines : main).push_back(l);
      }
    }
    // The unclosed routine is still returned, so its lines are checked too.
    if (open) error(open->ln, "proc " + open->name + " has no endproc");
    return routines;
  }

  void error(int ln, std::string_view msg) {
    out_.errors.push_back({ln, "line " + std::to_string(ln + 1) + ": " + validUtf8(msg)});
  }

  int here() const { return static_cast<int>(out_.code.size()); }
  Ins& emit(Op op, int ln, decltype(Ins::args) args = {}) {
    out_.code.push_back({op, ln, std::move(args)});
    return out_.code.back();
  }

  // The main program or one routine: its blocks start and end inside it.
  void unit(const std::vector<Line>& lines, Scope scope) {
    // Clearing the stack here and at the end keeps a block left open in one unit from being closed
    // by a line of the next.
    blocks_.clear();
    scope_ = std::move(scope);
    for (const Line& l : lines) {
      lineRefs_.clear();
      lineAssigns_.clear();
      // Marks where the code of this line starts. If the statement throws, its instructions are
      // cut off again, and the variables it read or set are dropped with the line lists.
      size_t mark = out_.code.size();
      try {
        statement(l);
      } catch (const Error& e) {
        // Cuts only the code. A handler that stores an instruction's index in exits, pending or
        // calls_ must do so after its last check that can throw, or the index would point at a
        // removed instruction.
        out_.code.resize(mark);
        error(l.ln, e.what());
        continue;
      }
      for (std::string& r : lineRefs_) refs_.push_back(std::move(r));
      for (std::string& a : lineAssigns_) assigned_.insert(std::move(a));
    }
    // Whatever is still open is reported at the line that opened it, where the missing end
    // belongs.
    for (const Block& b : blocks_)
      error(b.ln, b.kind == Block::Kind::kRobot
                      ? std::string("robot block has no closing }")
                      : std::string(kindWord(b.kind)) + " has no end" + std::string(kindWord(b.kind)));
    blocks_.clear();
  }

  void statement(const Line& l) {
    const std::string_view s = l.code;
    // Braces and robot heads are matched on the raw line, before it is split into tokens, because
    // a bare robot name can be free text.
    if (s == "}") return closeBrace(l.ln);
    if (auto head = matchRobotHead(s)) return robotHead(l.ln, *head);
    // A line such as "robot = A" without its { is answered with the accepted form. Without = or {
    // it goes on as an ordinary statement.
    if (startsWithWord(s, "robot") && s.find_first_of("={") != std::string_view::npos)
      throw Error(std::string(kRobotForm));
    tokenizeInto(s, toks_);
    // P reads from toks_, which the next line fills again, so pointers to tokens hold for this
    // line only.
    TokenStream P{toks_, 0, vars_};
    const Token& first = toks_[0];
    const int ln = l.ln;
    if (first.t == Token::Type::id) {
      const std::string& k = first.k;
      P.next();
      if (k == "movej") return move(P, ln, Op::movej, 1);
      if (k == "movel") return move(P, ln, Op::movel, 1);
      if (k == "movec") return move(P, ln, Op::movec, 2);
      if (k == "home") return move(P, ln, Op::home, 0);
      if (k == "moveabsj") return moveAbsJ(P, ln);
      // joint is a command only before a number; otherwise the line falls through to the tests
      // below.
      if (k == "joint" && P.peek() && P.peek()->t == Token::Type::num) return jointMove(P, ln);
      if (k == "wait") return simple(P, Op::wait, ln, ins::Wait{expr(P)});
      if (k == "set_do") return setDo(P, ln);
      if (k == "wait_di") return waitDi(P, ln);
      if (k == "wait_wobj") return wobjOp(P, ln, Op::wait_wobj, k);
      if (k == "drop_wobj") return wobjOp(P, ln, Op::drop_wobj, k);
      if (k == "gripper") return gripper(P, ln);
      if (k == "var") return var(P, ln);
      if (k == "if") return ifHead(P, ln);
      if (k == "elseif") return elseifLine(P, ln);
      if (k == "else") return elseLine(P, ln);
      if (k == "endif") return endif(P, ln);
      if (k == "for") return forHead(P, ln);
      if (k == "endfor") return endLoop(P, ln, Block::Kind::kFor);
      if (k == "while") return whileHead(P, ln);
      if (k == "endwhile") return endLoop(P, ln, Block::Kind::kWhile);
      if (k == "break") return breakLine(P, ln);
      if (k == "call") return call(P, ln);
      if (k == "return") return simple(P, Op::ret, ln, {});
      if (k == "stop") return simple(P, Op::stop, ln, {});
      // Assignments come last, so a command word at the start of a line is read as the command.
      if (!isKeyword(k) && P.peek() && P.peek()->isOp("=")) return assignment(P, ln, first);
    }
    throw Error("unknown command " + inQuotes(first));
  }

  // Collects the variables the expression reads in lineRefs_, for the check in unknownVariables.
  Expr expr(TokenStream& P) { return parseExpr(P, lineRefs_); }

  static void endOfLine(const TokenStream& P) {
    if (!P.done()) throw Error("unexpected " + inQuotes(*P.peek()));
  }

  void simple(TokenStream& P, Op op, int ln, decltype(Ins::args) args) {
    endOfLine(P);
    emit(op, ln, std::move(args));
  }

  // ---- moves

  std::string targetName(const Token& t) const {
    // In a block whose robot was not found, the name passes as typed, so one wrong robot name does
    // not bring an error for each target in it.
    if (!scope_.targets) return t.v;
    auto it = scope_.targets->find(t.k);
    if (it == scope_.targets->end())
      throw Error("unknown target " + inQuotes(t) + (scope_.robot.empty() ? "" : " for " + scope_.robot) +
                  ": teach it first");
    // Gives the target's own spelling: p1 in the text becomes P1 if it was taught as P1.
    return it->second;
  }

  static bool isNameToken(const Token* t) { return t && t->t == Token::Type::id && !isKeyword(t->k); }

  // A target name or offs(T, x, y, z); the name is checked once the whole line has been read.
  MoveTarget moveTarget(TokenStream& P, std::string_view word, int count, std::vector<const Token*>& names) {
    const std::string needs = std::string(word) + " needs " + (count == 2 ? "two targets" : "a target");
    const Token* t = P.peek();
    if (t && t->isWord("offs")) {
      P.next();
      const std::string form = "offs needs ( target, x, y, z )";
      // The target's name is consumed below, not here, so that its token can be remembered.
      if (!P.eatOp("(") || !isNameToken(P.peek())) throw Error(form);
      MoveTarget m;
      names.push_back(&P.next());
      std::array<Expr, 3> off;
      for (Expr& e : off) {
        if (!P.eatOp(",")) throw Error(form);
        e = expr(P);
      }
      if (!P.eatOp(")")) throw Error("missing ) after offs");
      m.off = std::move(off);
      return m;
    }
    if (!isNameToken(t)) throw Error(needs);
    names.push_back(&P.next());
    return {};
  }

  struct MoveOptions {
    std::optional<Expr> speed;
    std::optional<std::string> zone, wobj;
  };

  void options(TokenStream& P, MoveOptions& o, bool jointMove) {
    // Options come in any order, with or without commas between them; if one is repeated, the last
    // wins.
    while (!P.done()) {
      if (P.eatOp(",")) continue;
      const Token& t = *P.peek();
      if (t.t != Token::Type::id) throw Error("unexpected " + inQuotes(t));
      if (t.k == "speed") {
        P.next();
        if (!P.eatOp("=") || P.done()) throw Error("speed=<value>");
        o.speed = expr(P);
      } else if (t.k == "zone") {
        P.next();
        if (!P.eatOp("=") || P.done() || P.peek()->t != Token::Type::id) throw Error("zone=<fine|z10…>");
        const Token& z = P.next();
        if (!zoneRadius(z.k)) throw Error("unknown zone " + inQuotes(z));
        o.zone = z.k;
      } else if (t.k == "wobj") {
        if (jointMove) throw Error("joint moves don’t use a work object");
        P.next();
        if (!P.eatOp("=") || P.done() || P.peek()->t != Token::Type::id) throw Error("wobj=<name>");
        const Token& w = P.next();
        // wobj0 is accepted even when the station's list does not hold it.
        bool known = w.k == "wobj0" || std::any_of(env_.wobjs.begin(), env_.wobjs.end(),
                                                   [&](const std::string& n) { return sameName(n, w.v); });
        if (!known) throw Error("unknown work object " + inQuotes(w));
        o.wobj = w.v;
      } else if (isZoneWord(t.k)) {
        P.next();
        if (!zoneRadius(t.k)) throw Error("unknown zone " + inQuotes(t) + unknownZoneHint());
        o.zone = t.k;
      } else {
        throw Error("unexpected " + inQuotes(t));
      }
    }
  }

  void move(TokenStream& P, int ln, Op op, int count) {
    ins::Move m;
    std::vector<const Token*> names;
    const std::string word(opName(op));
    for (int i = 0; i < count; ++i) {
      // The comma between the two targets of movec is optional.
      if (i > 0) P.eatOp(",");
      m.tg.push_back(moveTarget(P, word, count, names));
    }
    MoveOptions o;
    // home counts as a joint move here, so it takes a speed and a zone but no work object.
    options(P, o, op == Op::home);
    // names and m.tg run in parallel, as each moveTarget call adds one to both. Looking names up
    // only now lets a mistake in the form of the line be reported before an unknown target.
    for (size_t i = 0; i < names.size(); ++i) m.tg[i].name = targetName(*names[i]);
    m.speed = std::move(o.speed);
    m.zone = std::move(o.zone);
    m.wobj = std::move(o.wobj);
    emit(op, ln, std::move(m));
  }

  void moveAbsJ(TokenStream& P, int ln) {
    if (!P.eatOp("[")) throw Error("moveabsj [j1, j2, …] needs the joint values in [ ]");
    ins::JointMove j;
    // An empty list is let through here and left to the count check below.
    if (!P.eatOp("]")) {
      for (;;) {
        j.vals.push_back(expr(P));
        if (P.eatOp(",")) continue;
        if (P.eatOp("]")) break;
        throw Error("missing ] after the joint values");
      }
    }
    MoveOptions o;
    options(P, o, true);
    // Inside a robot block this is the joint count of that block's robot, not of the active one.
    const int n = scope_.armJoints;
    if (static_cast<int>(j.vals.size()) != n)
      throw Error("this robot has " + std::to_string(n) + " arm joints: give " + std::to_string(n) + " values (got " +
                  std::to_string(j.vals.size()) + ")");
    j.speed = std::move(o.speed);
    j.zone = std::move(o.zone);
    emit(Op::moveabsj, ln, std::move(j));
  }

  void jointMove(TokenStream& P, int ln) {
    const Token& nTok = P.next();
    const int n = scope_.armJoints;
    // Accepts whole numbers from 1 to n: 2.5 is cast to 2, differs from it and is refused.
    if (nTok.num != static_cast<double>(static_cast<long long>(nTok.num)) || nTok.num < 1 || nTok.num > n)
      throw Error("joint <1…" + std::to_string(n) + "> = <value>");
    if (!P.eatOp("=")) throw Error("joint " + nTok.v + " = <value>");
    ins::JointMove j;
    j.axis = static_cast<int>(nTok.num);
    j.vals.push_back(expr(P));
    MoveOptions o;
    options(P, o, true);
    j.speed = std::move(o.speed);
    j.zone = std::move(o.zone);
    emit(Op::joint, ln, std::move(j));
  }

  // ---- waits, I/O, gripper

  void setDo(TokenStream& P, int ln) {
    ins::SetDo d;
    d.i = expr(P);
    // The comma is optional, so "set_do 1, 1" and "set_do 1 1" are both let through here.
    P.eatOp(",");
    d.v = expr(P);
    simple(P, Op::set_do, ln, std::move(d));
  }

  void waitDi(TokenStream& P, int ln) {
    ins::WaitDi w;
    w.i = expr(P);
    P.eatOp(",");
    w.v = expr(P);
    // The timeout may follow after a comma or directly; leaving it out leaves w.timeout empty.
    while (!P.done()) {
      if (P.eatOp(",")) continue;
      if (!P.eatWord("timeout")) throw Error("unexpected " + inQuotes(*P.peek()));
      if (!P.eatOp("=") || P.done()) throw Error("timeout=<seconds>");
      w.timeout = expr(P);
    }
    emit(Op::wait_di, ln, std::move(w));
  }

  void wobjOp(TokenStream& P, int ln, Op op, const std::string& word) {
    if (!isNameToken(P.peek())) throw Error(word + " <conveyor work object>");
    ins::WobjOp w{P.next().v};
    simple(P, op, ln, std::move(w));
  }

  void gripper(TokenStream& P, int ln) {
    const Token* t = P.peek();
    if (!t || !(t->isWord("open") || t->isWord("close"))) throw Error("gripper open|close");
    ins::Gripper g{P.next().k};
    simple(P, Op::gripper, ln, std::move(g));
  }

  // ---- variables

  ins::Assign assignTo(const std::string& name, Expr e) {
    // Noted per line first; it counts for the whole program once the line has compiled, whichever
    // unit the line is in.
    lineAssigns_.push_back(name);
    return {name, vars_.slot(name), std::move(e)};
  }

  void var(TokenStream& P, int ln) {
    const std::string form = "var <name> = <value>";
    if (!isNameToken(P.peek())) throw Error(form);
    std::string name = P.next().k;
    // A var line without a value starts the variable at 0.
    Expr e = Expr::constant(0);
    if (P.eatOp("="))
      e = expr(P);
    else if (!P.done())
      throw Error(form);
    simple(P, Op::assign, ln, assignTo(name, std::move(e)));
  }

  void assignment(TokenStream& P, int ln, const Token& name) {
    P.next();  // =
    // The expression is parsed before the name is noted as assigned, yet "n = n + 1" passes, since
    // one assignment anywhere is enough for the check.
    Expr e = expr(P);
    simple(P, Op::assign, ln, assignTo(name.k, std::move(e)));
  }

  // ---- blocks

  Block* innermost(Block::Kind kind) {
    // Looks at the top of the stack only, so blocks must close in reverse order: an endif inside
    // an open for finds no if.
    return !blocks_.empty() && blocks_.back().kind == kind ? &blocks_.back() : nullptr;
  }

  void ifHead(TokenStream& P, int ln) {
    Expr c = expr(P);
    P.eatWord("then");
    endOfLine(P);
    Block b(Block::Kind::kIf, ln);
    // Remembers the jump taken when the condition fails, to be pointed at the next branch or at
    // the end. For an if and else with one instruction each: jz at 0, body at 1, jmp at 2, else
    // body at 3; jz then goes to 3 and jmp to 4.
    b.pending = here();
    emit(Op::jz, ln, ins::Jz{std::move(c)});
    blocks_.push_back(std::move(b));
  }

  void elseifLine(TokenStream& P, int ln) {
    Block* b = innermost(Block::Kind::kIf);
    if (!b || b->hasElse) throw Error("elseif without if");
    Expr c = expr(P);
    P.eatWord("then");
    endOfLine(P);
    // The branch before ends with a jump to the endif. It has to be emitted before the failed test
    // is pointed at here(), so that the test lands on the new condition and not on that jump.
    b->exits.push_back(here());
    emit(Op::jmp, ln, ins::Jmp{});
    out_.code[b->pending].as<ins::Jz>().to = here();
    b->pending = here();
    emit(Op::jz, ln, ins::Jz{std::move(c)});
  }

  void elseLine(TokenStream& P, int ln) {
    Block* b = innermost(Block::Kind::kIf);
    if (!b || b->hasElse) throw Error("else without if");
    endOfLine(P);
    b->exits.push_back(here());
    emit(Op::jmp, ln, ins::Jmp{});
    out_.code[b->pending].as<ins::Jz>().to = here();
    // No test is left to point, and hasElse makes a second else or a later elseif an error.
    b->pending = -1;
    b->hasElse = true;
  }

  void endif(TokenStream& P, int ln) {
    Block* b = innermost(Block::Kind::kIf);
    if (!b) throw Error("endif without if");
    endOfLine(P);
    // Without an else, the last condition that fails goes straight to the end.
    if (b->pending >= 0) out_.code[b->pending].as<ins::Jz>().to = here();
    for (int j : b->exits) out_.code[j].as<ins::Jmp>().to = here();
    blocks_.pop_back();
  }

  void forHead(TokenStream& P, int ln) {
    if (!isNameToken(P.peek())) throw Error("for <name> = <from> to <to> [step <n>]");
    std::string name = P.next().k;
    if (!P.eatOp("=") && !P.eatWord("from")) throw Error("for <name> = <from> to <to>");
    Expr from = expr(P);
    if (!P.eatWord("to")) throw Error("for … needs " + inQuotes("to"));
    Expr to = expr(P);
    Expr step = P.eatWord("step") ? expr(P) : Expr::constant(1);
    endOfLine(P);
    int slot = vars_.slot(name);
    // Runs once, before the loop; the jump back goes to forchk behind it, so the start value is
    // not set again.
    emit(Op::assign, ln, assignTo(name, std::move(from)));
    Block b(Block::Kind::kFor, ln);
    b.head = here();
    // Takes a copy of step, because the line below moves it into forchk. endLoop emits this
    // increment when the loop closes.
    b.inc = {name, slot, step};
    emit(Op::forchk, ln, ins::ForChk{name, slot, std::move(to), std::move(step)});
    blocks_.push_back(std::move(b));
  }

  void whileHead(TokenStream& P, int ln) {
    Expr c = expr(P);
    endOfLine(P);
    Block b(Block::Kind::kWhile, ln);
    // The loop jumps back to the test itself, so the condition is evaluated anew in each round.
    b.head = here();
    emit(Op::jz, ln, ins::Jz{std::move(c)});
    blocks_.push_back(std::move(b));
  }

  void endLoop(TokenStream& P, int ln, Block::Kind kind) {
    Block* b = innermost(kind);
    if (!b) throw Error(kind == Block::Kind::kFor ? "endfor without for" : "endwhile without while");
    endOfLine(P);
    // A for loop with one instruction becomes assign 0, forchk 1, body 2, forinc 3, jmp 4. The
    // jump returns to 1, and forchk and any break leave to 5.
    if (kind == Block::Kind::kFor) emit(Op::forinc, ln, b->inc);
    emit(Op::jmp, ln, ins::Jmp{b->head});
    const int after = here();
    if (kind == Block::Kind::kFor)
      out_.code[b->head].as<ins::ForChk>().end = after;
    else
      out_.code[b->head].as<ins::Jz>().to = after;
    for (int j : b->exits) out_.code[j].as<ins::Jmp>().to = after;
    blocks_.pop_back();
  }

  void breakLine(TokenStream& P, int ln) {
    endOfLine(P);
    // Passes over enclosing ifs to the nearest loop. It stops at a robot block, since a jump out
    // of one would skip its endrobot.
    for (auto b = blocks_.rbegin(); b != blocks_.rend(); ++b) {
      if (b->kind == Block::Kind::kRobot) throw Error("break can't leave a robot block");
      if (b->kind == Block::Kind::kFor || b->kind == Block::Kind::kWhile) {
        b->exits.push_back(here());
        emit(Op::jmp, ln, ins::Jmp{});
        return;
      }
    }
    throw Error("break outside a loop");
  }

  void call(TokenStream& P, int ln) {
    if (!isNameToken(P.peek())) throw Error("call <routine>");
    std::string name = P.next().k;
    endOfLine(P);
    // Routines are compiled after the main program, so the address is not known yet; resolveCalls
    // fills it in from this index.
    calls_.push_back(here());
    emit(Op::call, ln, ins::Call{name});
  }

  void resolveCalls() {
    for (int c : calls_) {
      Ins& in = out_.code[c];
      auto& call = in.as<ins::Call>();
      // A name that is missing here was never defined or its routine was refused, and the error
      // goes to the line of the call.
      auto it = out_.procs.find(call.name);
      if (it == out_.procs.end())
        error(in.ln, "no routine called " + inQuotes(call.name));
      else
        call.to = it->second;
    }
  }

  // ---- robot blocks

  void robotHead(int ln, const RobotHead& h) {
    // Looks through the whole stack, so a robot block is also refused when an if or a loop lies
    // between the two.
    for (const Block& b : blocks_)
      if (b.kind == Block::Kind::kRobot)
        throw Error("a robot block can't be inside another one: close it with } first");
    Block b(Block::Kind::kRobot, ln);
    // Saved before scope_ changes, so that closeBrace can bring back the targets and joint count
    // in force outside.
    b.outer = scope_;
    RobotMatch m = robotByName(h.name, env_.robots);
    if (m.robot) {
      const ProgramRobot& r = env_.robots[*m.robot];
      b.head = here();
      emit(Op::robot, ln, ins::Robot{validUtf8(h.name), h.par});
      scope_ = Scope{&robotTargets_[*m.robot], r.name, r.armJoints};
      blocks_.push_back(std::move(b));
      return;
    }
    // The block stays open without its robot, so that its } matches and its lines are still read.
    scope_ = Scope{nullptr, h.name, env_.armJoints};
    blocks_.push_back(std::move(b));
    if (!m.ambiguous.empty()) {
      std::string list;
      for (size_t i = 0; i < m.ambiguous.size(); ++i) list += (i ? " or " : "") + env_.robots[m.ambiguous[i]].name;
      throw Error(inQuotes(h.name) + " could be " + list + ": use more of the name");
    }
    std::string names;
    for (const ProgramRobot& r : env_.robots) names += (names.empty() ? "" : ", ") + r.name;
    throw Error("no robot called " + inQuotes(h.name) + " in this station (" + (names.empty() ? "none" : names) + ")");
  }

  void closeBrace(int ln) {
    if (blocks_.empty()) throw Error("} without robot = … {");
    Block& b = blocks_.back();
    // An if or a loop opened inside the robot block must close before the brace, or its jumps
    // would cross endrobot.
    if (b.kind != Block::Kind::kRobot) {
      std::string k(kindWord(b.kind));
      throw Error("close the " + k + " with end" + k + " before }");
    }
    if (b.head >= 0) {
      emit(Op::endrobot, ln);
      // Taken after endrobot is emitted, so end is the instruction behind the whole block.
      out_.code[b.head].as<ins::Robot>().end = here();
    }
    // b lives in blocks_, so its scope has to be copied out before pop_back destroys it.
    scope_ = b.outer;
    blocks_.pop_back();
  }

  // ---- variables read but never given a value

  void unknownVariables() {
    // Finds every name that is read but never assigned, yet reports only the one that appears
    // earliest in the text.
    std::unordered_map<std::string, int> unknown;  // name → its first line, once found
    for (const std::string& name : refs_)
      if (!assigned_.count(name)) unknown.emplace(name, -1);
    if (unknown.empty()) return;
    firstLines(unknown);
    const std::pair<const std::string, int>* first = nullptr;
    for (const std::string& name : refs_) {
      auto it = unknown.find(name);
      // The strict comparison keeps the name read first when two share a line.
      if (it != unknown.end() && (!first || it->second < first->second)) first = &*it;
    }
    error(first->second,
          "unknown variable " + inQuotes(first->first) + " (give it a value first, e.g. var " + first->first + " = 0)");
  }

  // The first line whose code holds each name as a whole word, any case (line 0 when none does), in
  // one pass over the text: a program of many such names must not be read once per name.
  void firstLines(std::unordered_map<std::string, int>& names) const {
    // Counts the names still to be found, so the scan ends as soon as the last one turns up.
    size_t left = names.size();
    std::string word;
    for (size_t ln = 0; ln < codeLines_.size() && left > 0; ++ln) {
      std::string_view s = codeLines_[ln];
      for (size_t i = 0; i < s.size();) {
        if (!isWordChar(s[i])) {
          ++i;
          continue;
        }
        size_t e = i;
        while (e < s.size() && isWordChar(s[e])) ++e;
        word.assign(s.substr(i, e - i));
        // The names looked for are in lower case, so the word is lowered before the lookup.
        for (char& c : word)
          if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // A negative line means not found yet, so later occurrences do not overwrite the first.
        // Any use of the word counts, even where it names a target.
        if (auto it = names.find(word); it != names.end() && it->second < 0) {
          it->second = static_cast<int>(ln);
          --left;
        }
        i = e;
      }
    }
    for (auto& [name, ln] : names)
      if (ln < 0) ln = 0;
  }

  // Held by reference: the environment must live as long as the compiler, and so must the text
  // that the line views point into.
  const CompileEnv& env_;
  Compiled out_;
  VarTable vars_;
  std::vector<std::string_view> codeLines_;  // by line number, comment dropped and trimmed
  std::vector<Line> lines_;                  // the non-empty ones
  TargetIndex activeTargets_, allTargets_;
  std::vector<TargetIndex> robotTargets_;
  Scope scope_;
  std::vector<Block> blocks_;
  std::vector<Token> toks_;
  // What the current line reads and assigns; unit moves it to refs_ and assigned_ once the line
  // has compiled.
  std::vector<std::string> lineRefs_, lineAssigns_;
  std::vector<std::string> refs_;
  std::unordered_set<std::string> assigned_;
  // Indexes of the call instructions whose address is filled in at the end.
  std::vector<int> calls_;
};

}  // namespace

Compiled compile(std::string_view text, const CompileEnv& env) { return Compiler(text, env).run(); }

}  // namespace vantor
