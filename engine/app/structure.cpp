/*
 * Keeps the structure editor's selection and applies its edits to the active robot. Bus events and
 * direct calls both change sel and then call refresh through selectionChanged. Field edits,
 * additions and deletions pass through edit, which changes the model and then starts the follow-up
 * that the change needs.
 */
#include "engine/app/structure.h"

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/robot/structure_edit.h"

namespace vantor {

Structure::Structure(Engine& e) : e_(e) {
  subs_.emplace_back(e_.bus.on(ev::selectLink, [this](const BusArgs& a) {
    const std::string* link = a.find<std::string>(0);
    if (!link) return;
    sel = {"link", *link};
    selectionChanged();
  }));
  for (std::string_view ev : {ev::selectObject, ev::selectNone})
    subs_.emplace_back(e_.bus.on(ev, [this] {
      // With nothing selected there is no change to show, so the views are not redrawn.
      if (sel.kind.empty()) return;
      sel = {};
      selectionChanged();
    }));
  subs_.emplace_back(e_.bus.on(ev::editLink, [this](const BusArgs& a) {
    const std::string* link = a.find<std::string>(0);
    if (!link) return;
    // Compares with cur(), so a selected joint whose child is this link stays selected.
    if (cur() != *link) {
      sel = {"link", *link};
      selectionChanged();
    }
    if (open) open();
  }));
}

RobotInstance* Structure::robot() const { return e_.library.active(); }

void Structure::selectionChanged() {
  if (refresh) refresh();
}

void Structure::selectItem(const std::string& kind, const std::string& name) {
  const Sel next{kind, name};
  sel = sel == next ? Sel{} : next;
  selectionChanged();
}

void Structure::clear() {
  sel = {};
  selectionChanged();
}

std::string Structure::cur() const {
  const RobotInstance* rb = robot();
  if (!rb || sel.kind.empty()) return {};
  // The selection may name something the current robot lacks, for instance after a switch, so the
  // name is looked up in the model each time.
  if (sel.kind == "link") return rb->model->links.contains(sel.name) ? sel.name : std::string();
  const Joint* j = rb->model->joints.get(sel.name);
  return j ? j->child : std::string();
}

bool Structure::edit(const nlohmann::json& edit) {
  RobotInstance* rb = robot();
  if (!rb) return false;
  structure::Follow follow;
  try {
    follow = structure::editModel(*rb, edit);
  } catch (const std::exception& ex) {
    e_.toast.show(ex.what(), "warn");
    return false;
  }
  // The edit's answer picks the follow-up: a model change rebuilds and attaches the robot, a
  // dynamics change rebuilds only the dynamics, and a group change applies the chain now in cfg.
  if (follow == structure::Follow::model) e_.app.modelChanged();
  if (follow == structure::Follow::dynamics) rb->dyn->build();
  if (follow == structure::Follow::group) e_.app.setGroup(rb->cfg.base, rb->cfg.tip);
  return true;
}

std::string Structure::addLink(const std::string& parent) {
  RobotInstance* rb = robot();
  if (!rb) return {};
  // The name is worked out before the edit, while the model does not yet hold the new link. The
  // selection then goes to its joint, whose child cur() shows.
  const std::string name = structure::childName(*rb->model, parent);
  if (!edit({{"op", "addLink"}, {"parent", parent}})) return {};
  sel = {"joint", name + "_joint"};
  e_.log.info("Added " + name + " under " + parent);
  selectionChanged();
  return name;
}

bool Structure::deleteLink(const std::string& link) {
  if (!edit({{"op", "deleteLink"}, {"link", link}})) return false;
  // Cleared only after the edit succeeded, so a refused deletion keeps the selection.
  sel = {};
  e_.log.info("Deleted " + link);
  selectionChanged();
  return true;
}

void Structure::refreshVisual(const std::string& link) {
  if (RobotInstance* rb = robot()) structure::refreshVisual(*rb, link);
}

bool Structure::setJoint(const std::string& joint, const nlohmann::json& set) {
  return edit({{"op", "joint"}, {"name", joint}, {"set", set}});
}

bool Structure::setLink(const std::string& link, const nlohmann::json& set) {
  return edit({{"op", "link"}, {"name", link}, {"set", set}});
}

}  // namespace vantor
