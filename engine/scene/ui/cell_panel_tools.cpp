// The Cell panel's tool parts: the End effector fold (what the active robot carries, its tool's
// settings and TCP) and the option of a tool standing loose in the station.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/core/file_pick.h"
#include "engine/motion/ui/pad.h"
#include "engine/motion/ui/three_point_editor.h"
#include "engine/scene/create_tool.h"
#include "engine/scene/end_effector_texts.h"
#include "engine/scene/ui/cell_form.h"
#include "engine/scene/ui/cell_panel.h"
#include "engine/shell/field_edit.h"
#include "engine/shell/form.h"
#include "engine/shell/ui.h"

namespace vantor {

using namespace cell_form;

namespace {

// "Name": a blank entry reverts to the file's name.
QWidget* nameRow(const F& f, Tool& t, std::function<void()> edited) {
  auto* name = new FieldEdit(QString::fromStdString(t.name));
  QObject::connect(name, &QLineEdit::editingFinished, name, [name, &t, edited] {
    // editingFinished also comes when the field merely loses focus. Without this test, leaving the
    // field untouched would refit the tool and report a change.
    if (name->text().toStdString() == t.name) return;
    renameTool(t, name->text().toStdString());
    edited();
  });
  return f.row("Name", {name});
}

QWidget* unitRow(const F& f, Tool& t, std::function<void()> edited) {
  static const std::vector<SelOption> UNITS{{"1", "m"}, {"0.01", "cm"}, {"0.001", "mm"}, {"0.0254", "inch"}};
  std::string unit = "1";
  // The texts are parsed and compared exactly, which works because "0.001" gives the same double
  // as the constant in TOOL_UNITS. A unit that matches none of them is shown as metres. Keep this
  // list in step with TOOL_UNITS, as applyToolFields refuses a stored unit outside it.
  for (const SelOption& o : UNITS)
    if (std::stod(o.value) == t.unit) unit = o.value;
  return f.row("File units", {f.sel(UNITS, unit, [&t, edited](const std::string& v) { t.unit = std::stod(v), edited(); })});
}

// The limits match those applyToolFields sets for "size", so a value typed here can be read back
// from a stored station.
QWidget* sizeRow(const F& f, Tool& t, std::function<void()> edited) {
  return f.row("Size", {f.num(t.size, [&t, edited](double v) { t.size = v, edited(); }, opts(0.1, 2, 0.01, 100, "\xC3\x97"))});
}

QWidget* weightRow(const F& f, Tool& t, std::function<void()> edited) {
  // applyToolFields refuses a negative mass, so one stored here would keep the tool from being
  // loaded again.
  return f.row("Weight", {f.num(t.mass, [&t, edited](double v) { t.mass = std::max(0.0, v), edited(); },
                                opts(0.1, 2, 0, std::nullopt, "kg"))});
}

}  // namespace

void CellPanel::popup(const std::vector<MenuItem>& items, QWidget* under) {
  // The menu opens at the button's lower left corner, given in global coordinates.
  if (openMenu) openMenu(items, under->mapToGlobal(QPoint(0, under->height())));
}

void CellPanel::endEffector(Body& b) {
  const F& f = b.f;
  LibraryEntry* entry = e_.library.current();
  // Without a current library entry that has a robot the whole fold is left out.
  if (!entry || !entry->rb) return;
  RobotInstance& rb = *entry->rb;
  EndEffector& ee = e_.endEffector;
  auto redraw = [this] { ui_.renderPanel(); };
  std::vector<SelOption> choices;
  for (const auto& [value, label] : endEffectorChoices(ee, rb)) choices.push_back({value, label});
  // Choosing a tool another robot carries takes it off that robot: tools swap between robots here.
  std::vector<QWidget*> rows{f.row("Carries", {f.sel(choices, EndEffector::mode(rb), [this, entry, redraw](const std::string& v) {
    // Tools are listed as "tool:" plus their id, so "tool:12" gives 12 after the first five
    // characters are cut. Other values are modes and go to set(). A tool removed since the list
    // was built is not found, and then the redraw merely restores the list.
    if (v.rfind("tool:", 0) == 0) {
      if (Tool* t = e_.endEffector.find(std::stoi(v.substr(5)))) e_.looseTools.attach(*t, *entry);
    } else {
      e_.endEffector.set(*entry->rb, v);
    }
    redraw();
  })})};
  QPushButton* import = f.btn("Import", [this, entry, redraw] {
    e_.filePick.pick("Import a tool", "Tools (*.stl *.dae *.obj)", [this, entry, redraw](std::optional<PickedFile> file) {
      // No file means that the choice was called off, so nothing changes and no message appears.
      if (!file) return;
      try {
        // A read error is thrown into the same path as a parse error, so both end in the one
        // message below. importFile runs before attach, so a file that cannot be parsed never
        // reaches the robot.
        if (!file->error.empty()) throw Error(file->error);
        Tool& t = e_.endEffector.importFile(file->path, std::move(file->data));
        e_.looseTools.attach(t, *entry);
      } catch (const Error& err) {
        e_.toast.show(std::string("Could not read the tool: ") + err.what(), "error");
      }
      redraw();
    });
  });
  QPushButton* create = f.btn("Create tool\xE2\x80\xA6", [this] {
    // Picked objects that cannot serve as tool parts are dropped here. The list may end up empty,
    // and createTool is called all the same.
    std::vector<int> parts;
    for (const SceneObject* o : e_.sceneObjs.picked())
      if (usableToolPart(*o)) parts.push_back(o->id);
    if (e_.app.shell.createTool) e_.app.shell.createTool(parts);
  });
  rows.push_back(f.row("", {import, create}));
  if (EndEffector::mode(rb) == "pointer") {
    // The box shows the factor in force, whether typed or automatic. Typing fills ptrSize, which
    // fixes the size, and Auto empties it again. ptrSize is held once in the end effector rather
    // than for each robot, and refresh() applies it to this one.
    NumBox* size = f.num(ee.pointerFactor(rb), [this, &rb](double v) {
      e_.endEffector.ptrSize = v;
      e_.endEffector.refresh(rb);
    }, opts(0.25, 2, 0.25, 20, "\xC3\x97", "1\xC3\x97 is a 95 mm stylus"));
    rows.push_back(f.row("Size", {size, f.btn("Auto", [this, &rb, redraw] {
                                    e_.endEffector.ptrSize.reset();
                                    e_.endEffector.refresh(rb);
                                    redraw();
                                  })}));
    rows.push_back(f.hint(pointerHint(ee.pointerFactor(rb), !ee.ptrSize, e_.units), true));
  } else if (Tool* t = ee.tool(rb)) {
    rows.push_back(toolRows(f, rb, *t));
    rows.push_back(tcpRows(f, rb, *t));
    // The entry is passed, not the tool, because detaching concerns whatever this robot carries at
    // the time of the click.
    rows.push_back(f.btn("Detach", [this, entry, redraw] { e_.looseTools.detach(*entry), redraw(); }));
  } else {
    QLabel* hint = f.hint(NO_EFFECTOR_HINT, true);
    hint->setWordWrap(true);
    rows.push_back(hint);
  }
  b.add(f.fold("cell-ee", "End effector", endEffectorSummary(ee, rb), rows));
}

QWidget* CellPanel::toolRows(const F& f, RobotInstance& rb, Tool& t) {
  // The robot is refitted before the event goes out, so listeners to ev::station find the tool
  // already in its new form. The panel itself is one of them.
  auto refit = [this, &rb] {
    e_.endEffector.refresh(rb);
    e_.bus.emit(ev::station);
  };
  std::vector<QWidget*> rows{nameRow(f, t, refit), sizeRow(f, t, refit), unitRow(f, t, refit), weightRow(f, t, refit)};
  // With no group colours in the mesh the switch would have no effect, so it is not offered.
  if (t.hasColors())
    rows.push_back(f.swRow("Colours from the file", t.useColors, [&t, refit](bool on) { t.useColors = on, refit(); }));
  return f.sec("Tool", rows);
}

// Lays out the ways to set the TCP: pick, guess, three points, or typed position and rotation. The
// position row depends on the chosen reference, and further rows appear for a picked point and
// while three points are being collected.
QWidget* CellPanel::tcpRows(const F& f, RobotInstance& rb, Tool& t) {
  EndEffector& ee = e_.endEffector;
  const Units& u = e_.units;
  auto redraw = [this] { ui_.renderPanel(); };
  auto refit = [this, &rb] {
    e_.endEffector.refresh(rb);
    e_.bus.emit(ev::station);
  };
  std::vector<QWidget*> rows{
      f.row("", {f.btn(e_.tcpPick.active ? "Click the tool\xE2\x80\xA6" : "Pick", [this, redraw] {
                   if (e_.tcpPick.active)
                     e_.tcpPick.cancel();
                   else
                     e_.tcpPick.start();
                   // Redrawn even if start() refused, so the button's text always follows the real
                   // state of the mode.
                   redraw();
                 }),
                 f.btn("Guess", [this, &t, &rb, redraw] {
                   // guess() works on the tool's record, and the refresh then brings the robot
                   // into line with it.
                   e_.endEffector.guess(t);
                   e_.endEffector.refresh(rb);
                   redraw();
                 }),
                 threePoints(f)}),
      f.row("Reference", {f.seg({{"world", "World", ""}, {"flange", "Flange", ""}}, ee.tcpRef, [this, redraw](const std::string& v) {
              e_.endEffector.tcpRef = v;
              redraw();
            })})};
  // In world reference both directions go through the end effector, as the numbers depend on where
  // the robot holds the tool. The rotation row below shows the record's own angles under either
  // reference.
  if (ee.tcpRef == "world") {
    rows.push_back(lengths(f, u, "Position", ee.tcpWorld(rb, t), [this, &rb, &t](const V3& p) {
      e_.endEffector.setTcpWorld(rb, t, p);
      e_.bus.emit(ev::station);
    }));
  } else {
    // From the file origin at size 1: the TCP's own record, in metres.
    rows.push_back(lengths(f, u, "Position", t.tcp.xyz * t.unit, [&t, refit](const V3& p) {
      // Divides by the unit alone, mirroring the value shown: 0.12 m at 0.001 m per unit is stored
      // as 120, whatever the size. The field of a loose tool includes the size, so at size 2 the
      // same TCP reads 0.24 m there.
      t.tcp.xyz = p * (1 / t.unit);
      refit();
    }));
  }
  rows.push_back(angles(f, u, "Rotation", t.tcp.rpy, [&t, refit](const V3& r) { t.tcp.rpy = r, refit(); }));
  // An offset has meaning only from a picked point, so these rows wait until there is one.
  if (t.pick) {
    rows.push_back(f.row("Offset along", {f.seg({{"tool", "TCP axes", ""}, {"world", "World", ""}}, t.offRef,
                                                [this, &rb, &t, redraw](const std::string& v) {
                                                  e_.endEffector.setOffsetRef(rb, t, v);
                                                  redraw();
                                                })}));
    rows.push_back(lengths(f, u, "Offset from picked point", t.offW, [this, &rb, &t](const V3& d) {
      // Written first, because applyPickOffset is handed the tool and takes the offset from its
      // record.
      t.offW = d;
      e_.endEffector.applyPickOffset(rb, t);
      e_.bus.emit(ev::station);
    }));
  }
  // Shown only while the three-point mode runs for a TCP, not when it is used for a work object.
  // The ev::wobj3 subscription in the constructor refreshes the panel as that mode changes.
  if (e_.wobj3.forTcp()) {
    ThreePointEditor ed;
    ed.title = "TCP of " + t.name + " from 3 points";
    ed.applyLabel = "Set TCP";
    ed.applied = [redraw](const std::string&) { redraw(); };
    rows.push_back(threePointEditorWidget(e_, f, ed));
  }
  return f.sec("TCP", rows);
}

QWidget* CellPanel::threePoints(const F& f) {
  QPushButton* three = f.btn("From 3 points", [this] {
    // The button is a toggle: a second click while the mode runs gives it up without starting
    // anew.
    if (e_.wobj3.forTcp()) return e_.wobj3.cancel();
    e_.tcpPick.cancel();  // one way of setting the TCP at a time
    e_.wobj3.startTcp();
  }, e_.wobj3.forTcp() ? "primary" : "", "frame");
  three->setObjectName("tcpFrom3");
  three->setToolTip("Click the TCP, a point on its X axis and a point in its XY plane; Z points out of that plane");
  return three;
}

void CellPanel::tool(Body& b, Tool& t) {
  const F& f = b.f;
  const Units& u = e_.units;
  // The option edits a tool standing loose; one a robot carries has its settings in the fold above.
  auto edited = [this] {
    e_.bus.emit(ev::station);
    e_.bus.emit(ev::viewChanged);
  };
  // A tool without a loose pose shows zeros, and the handlers below then drop what is typed
  // instead of creating a pose.
  const Pose at = t.loose ? *t.loose : Pose{};
  Pad pad;
  pad.add(f.lab(t.name));
  for (QWidget* w : {nameRow(f, t, edited), sizeRow(f, t, edited), unitRow(f, t, edited)}) pad.add(w);
  pad.add(lengths(f, u, "Position", at.xyz, [&t, edited](const V3& p) {
    // The comma keeps both steps under the if, so the events go out only when a pose was really
    // changed.
    if (t.loose) t.loose->xyz = p, edited();
  }));
  pad.add(angles(f, u, "Rotation", at.rpy, [&t, edited](const V3& r) {
    if (t.loose) t.loose->rpy = r, edited();
  }));
  // Both directions use the tool's full scale. After a change of unit or size the same record
  // therefore reads as a different length here.
  pad.add(lengths(f, u, "TCP offset", tcpOffset(t), [&t, edited](const V3& m) { setTcpOffset(t, m), edited(); }));
  pad.add(angles(f, u, "TCP rotation", t.tcp.rpy, [&t, edited](const V3& r) { t.tcp.rpy = r, edited(); }));
  pad.add(weightRow(f, t, edited));
  QPushButton* attach = f.btn("Attach to", {});
  attach->setObjectName("attachTool");
  // Keeps the tool's id rather than a reference, because the menu's actions look the tool up when
  // one is chosen.
  QObject::connect(attach, &QPushButton::clicked, attach, [this, attach, id = t.id] { popup(attachItems(id), attach); });
  pad.add(f.row("", {f.btn("Delete", [this, &t] { e_.looseTools.remove(t); }, "danger"), attach}));
  b.add(pad.widget);
}

// One item for each library entry that has a robot. The action holds the entry by reference, so
// the entry must stay in place until the menu is closed, while a tool deleted in the meantime is
// simply not found.
std::vector<MenuItem> CellPanel::attachItems(int toolId) {
  std::vector<MenuItem> out;
  for (LibraryEntry& en : e_.library.entries)
    if (en.rb) out.push_back(MenuItem::action(en.name, [this, toolId, &en] {
      if (Tool* t = e_.endEffector.find(toolId)) e_.looseTools.attach(*t, en);
      ui_.renderPanel();
    }));
  // A greyed-out line explains why there is nothing to choose, where an empty menu would show
  // nothing.
  if (out.empty()) {
    out.push_back(MenuItem::action("No robot in the station", {}));
    out.back().disabled = true;
  }
  return out;
}

}  // namespace vantor
