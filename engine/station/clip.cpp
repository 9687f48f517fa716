// Copying: what the keys name, the items each kind keeps, the menu entries and the free names.
#include "engine/station/clip.h"

#include <algorithm>

#include "engine/program/path_text.h"
#include "engine/scene/scene_object_json.h"
#include "engine/station/station_context.h"

namespace vantor {

namespace {

// "tgt:p10" gives "p10". Without a colon, npos + 1 wraps to 0 and the whole key comes back.
std::string identity(const std::string& key) { return key.substr(key.find(':') + 1); }

bool takenIn(const std::vector<std::string>& taken, const std::string& name) {
  return std::any_of(taken.begin(), taken.end(), [&name](const std::string& t) { return sameName(t, name); });
}

// Fills ClipTool by position, so the order must follow the struct's fields; unit, size and mass
// are all doubles and would swap without a compile error. The tool's id is not taken.
ClipTool clipTool(const Tool& t) {
  return {t.name, t.file, t.buf, t.unit, t.size, t.mass, t.color, t.useColors, t.tcp, t.pick, t.offW, t.offRef, t.grip, t.loose};
}

}  // namespace

std::string Clip::kindOf(const std::string& key) {
  const size_t colon = key.find(':');
  if (colon == std::string::npos) return {};
  const std::string kind = key.substr(0, colon);
  if (kind == "lwobj") return "wobj";
  // Rows of other kinds, such as links, settings pages or folders, have no place in the clipboard
  // and give an empty kind.
  for (const char* k : {"comp", "robot", "tgt", "proc", "ins", "wobj"})
    if (kind == k) return kind;
  return {};
}

std::string Clip::word(const std::string& kind) {
  if (kind == "comp") return "component";
  if (kind == "robot") return "robot";
  if (kind == "tgt") return "target";
  if (kind == "proc") return "path";
  if (kind == "ins") return "instruction";
  if (kind == "wobj") return "work object";
  return kind;
}

std::string Clip::plural(const std::string& kind) { return word(kind) + "s"; }

std::optional<int> Clip::lineOf(const std::string& key) {
  if (!key.starts_with("ins:")) return std::nullopt;
  const std::string id = key.substr(4);
  // Nine digits at most keep the value within a 32-bit int, so stoi cannot overflow. A sign, a
  // blank or a letter is refused as well.
  if (id.empty() || id.size() > 9 || id.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoi(id);
}

// With "p10" and "p10_2" taken, "p10" becomes "p10_3". A number already in base is not counted up:
// a taken "p10_2" becomes "p10_2_2".
std::string Clip::freeName(const std::string& base, const std::vector<std::string>& taken) {
  if (!takenIn(taken, base)) return base;
  for (int k = 2;; ++k)
    if (std::string n = base + "_" + std::to_string(k); !takenIn(taken, n)) return n;
}

// Reads the live lists on each call, so a pasted item has to be added before the next one is
// named, or both could get the same name.
std::string Clip::objectName(const std::string& base) const {
  std::vector<std::string> taken;
  for (const auto& o : e_.sceneObjs.list) taken.push_back(o->name);
  for (const Tool& t : e_.endEffector.tools) taken.push_back(t.name);
  if (!takenIn(taken, base)) return base;
  for (int k = 2;; ++k)
    if (std::string n = base + " " + std::to_string(k); !takenIn(taken, n)) return n;
}

std::vector<std::string> Clip::selection() const {
  Browser& b = e_.browser;
  if (!b.multi.empty()) {
    std::vector<std::string> keys = b.pickedKeys();
    // When pickedKeys() returns nothing, the raw set is used, in the set's own order rather than
    // the tree's.
    if (keys.empty()) keys.assign(b.multi.begin(), b.multi.end());
    return keys;
  }
  if (!b.sel.empty()) return {b.sel};
  std::vector<std::string> keys;
  for (SceneObject* o : e_.sceneObjs.picked()) keys.push_back(SceneObjs::key(*o));
  if (!keys.empty()) return keys;
  if (Tool* t = e_.looseTools.selected()) return {"comp:t" + std::to_string(t->id)};
  return {};
}

bool Clip::copyable(const std::vector<std::string>& keys) {
  if (keys.empty()) return false;
  const std::string kind = kindOf(keys.front());
  if (kind.empty()) return false;
  return std::all_of(keys.begin(), keys.end(), [&kind](const std::string& k) { return k != "proc:" && kindOf(k) == kind; });
}

void Clip::copy(std::vector<std::string> keys) {
  if (keys.empty()) keys = selection();
  // Main is dropped before the check, so picking it along with other paths still copies those.
  // Main alone leaves no keys and brings up the warning.
  std::erase(keys, std::string("proc:"));
  if (!copyable(keys)) {
    e_.toast.show("Pick something to copy: components, robots, targets, paths, instructions or work objects", "warn");
    return;
  }
  ClipData d;
  d.kind = kindOf(keys.front());
  if (d.kind == "comp") {
    for (const std::string& k : keys) {
      const Browser::Comp c = e_.browser.compOf(k);
      // A key that resolves to neither an object nor a tool is passed over, and n counts just what
      // was kept.
      if (c.obj) d.comps.push_back({toJson(*c.obj), std::nullopt});
      else if (c.tool) d.comps.push_back({std::nullopt, clipTool(*c.tool)});
    }
    d.n = d.comps.size();
  } else if (d.kind == "robot") {
    for (const std::string& k : keys) {
      LibraryEntry* en = e_.library.entry(identity(k));
      // A paste builds the robot again from its source, so an entry without an instance or a
      // source cannot be copied.
      if (!en || !en->rb || !en->rb->source) continue;
      const RobotInstance& rb = *en->rb;
      std::optional<nlohmann::json> prog = en->prog;
      // The current robot's program is saved afresh through programSlot, when that hook is set;
      // the other robots use the program stored in their entry.
      if (e_.library.currentKey == en->key && e_.programSlot.save) prog = e_.programSlot.save();
      d.robots.push_back({en->name, *rb.source, rb.placement, rb.q, rb.home, rb.ee ? rb.ee->tool : rb.tool, prog});
    }
    d.n = d.robots.size();
  } else if (d.kind == "tgt") {
    for (const std::string& k : keys)
      if (const Target* t = e_.program.target(identity(k))) d.targets.push_back(*t);
    d.n = d.targets.size();
  } else if (d.kind == "proc") {
    const Lines lines = splitLines(e_.program.text);
    for (const std::string& k : keys)
      if (std::optional<ProcSpan> s = procSpan(lines, identity(k)))
        d.paths.push_back({s->name, Lines(lines.begin() + s->proc, lines.begin() + s->last(int(lines.size())) + 1)});
    d.n = d.paths.size();
  } else if (d.kind == "ins") {
    const Lines lines = splitLines(e_.program.text);
    std::vector<int> lns;
    for (const std::string& k : keys)
      if (std::optional<int> ln = lineOf(k)) lns.push_back(*ln);
    // Sorted as numbers to restore program order; as strings, "ins:10" would come before "ins:9".
    std::sort(lns.begin(), lns.end());
    lns.erase(std::unique(lns.begin(), lns.end()), lns.end());
    for (int ln : lns)
      if (ln < int(lines.size()))
        if (std::string t = trimmed(lines[ln]); !t.empty()) d.lines.push_back(t);
    d.n = d.lines.size();
  } else if (d.kind == "wobj") {
    for (const std::string& k : keys) {
      const std::string name = identity(k);
      // Names must match exactly here, unlike the sameName checks used for free names. A row whose
      // name is not among the user frames adds nothing.
      auto it = std::find_if(e_.frames.user.begin(), e_.frames.user.end(), [&name](const WorkObject& u) { return u.name == name; });
      if (it != e_.frames.user.end()) d.wobjs.push_back(*it);
    }
    d.n = d.wobjs.size();
  }
  // The clip is replaced only below this point, so a copy that finds nothing keeps the earlier
  // one. This also keeps n above zero in data, which the paste methods rely on when they take the
  // first name.
  if (d.n == 0) return;
  const std::string what = std::to_string(d.n) + " " + (d.n == 1 ? word(d.kind) : plural(d.kind));
  data = std::move(d);
  e_.toast.show("Copied " + what, "ok");
}

// The entries run after this call has returned, so they hold their own copies of the keys and the
// context key. Paste uses whatever data holds when it is chosen.
std::vector<MenuEntry> Clip::menuItems(const std::vector<std::string>& keys, const std::string& contextKey) {
  std::vector<MenuEntry> out;
  if (copyable(keys)) {
    MenuEntry c{keys.size() == 1 ? "Copy" : "Copy " + std::to_string(keys.size()) + " " + plural(kindOf(keys.front())),
                [this, keys] { copy(keys); }};
    c.hint = "Ctrl+C";
    out.push_back(std::move(c));
  }
  if (data) {
    const std::string what = data->n > 1 ? std::to_string(data->n) + " " + plural(data->kind) : word(data->kind);
    MenuEntry p{"Paste " + what, [this, contextKey] { paste(contextKey); }};
    p.hint = "Ctrl+V";
    out.push_back(std::move(p));
  }
  if (!out.empty()) {
    MenuEntry sep;
    sep.separator = true;
    // Put in front last, once it is known that at least one entry follows it.
    out.insert(out.begin(), std::move(sep));
  }
  return out;
}

}  // namespace vantor
