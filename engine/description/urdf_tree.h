#pragma once
// The joint tree of a model by index, shared by finish(), order() and toXML(): links in model order,
// each with its child joints in declaration order.
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/description/urdf.h"

namespace vantor::urdf_tree {

struct Edge {
  const Joint* joint;
  int child;  // link index, -1 when the child link does not exist
};

struct Tree {
  std::vector<const Link*> links;
  std::vector<std::vector<Edge>> kids;  // per link index
  int indexOf(std::string_view link) const;

  explicit Tree(const RobotModel& model);

private:
  std::unordered_map<std::string_view, int> index_;
};

// Depth-first walk below link `root`: visit(edge, depth) for each child joint in declaration order,
// followed by the subtree below its child. A joint back onto a link of the current path is skipped.
// Each visit spends one unit of budget; the walk stops when the budget is spent.
template <class Visit>
void walk(const Tree& tree, int root, size_t& budget, std::vector<char>& onPath, Visit&& visit) {
  struct Frame {
    int link;
    size_t next;
  };
  std::vector<Frame> stack{{root, 0}};
  onPath[root] = 1;
  while (!stack.empty()) {
    Frame& top = stack.back();
    const auto& kids = tree.kids[top.link];
    if (top.next == kids.size()) {
      onPath[top.link] = 0;
      stack.pop_back();
      continue;
    }
    const Edge& edge = kids[top.next++];
    if (edge.child >= 0 && onPath[edge.child]) continue;
    if (budget == 0) break;
    --budget;
    visit(edge, int(stack.size()) - 1);
    if (edge.child >= 0) {
      onPath[edge.child] = 1;
      stack.push_back({edge.child, 0});
    }
  }
  for (const Frame& f : stack) onPath[f.link] = 0;
}

// Depth-first walk below link `root` that enters every link once: visit(edge, enters) for each child
// joint of each entered link, in declaration order; `enters` is false when the joint's child was
// already entered (a second parent or a cycle) or does not exist, and the walk does not go below it.
// On a tree this is the order of walk(); on any model it visits every joint below root exactly once.
template <class Visit>
void walkOnce(const Tree& tree, int root, Visit&& visit) {
  struct Frame {
    int link;
    size_t next;
  };
  std::vector<char> entered(tree.links.size(), 0);
  std::vector<Frame> stack{{root, 0}};
  entered[root] = 1;
  while (!stack.empty()) {
    Frame& top = stack.back();
    const auto& kids = tree.kids[top.link];
    if (top.next == kids.size()) {
      stack.pop_back();
      continue;
    }
    const Edge& edge = kids[top.next++];
    bool enters = edge.child >= 0 && !entered[edge.child];
    visit(edge, enters);
    if (enters) {
      entered[edge.child] = 1;
      stack.push_back({edge.child, 0});
    }
  }
}

}  // namespace vantor::urdf_tree
