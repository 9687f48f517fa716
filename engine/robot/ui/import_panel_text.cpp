/*
 * Turns the importer's state into the view and the words the Import panel shows. The functions
 * keep nothing and change nothing, so the same state gives the same answer on every redraw.
 * importView picks one view by precedence; the others build single labels from counts and
 * slash-separated paths.
 */
#include "engine/robot/ui/import_panel_text.h"

namespace vantor {

namespace {

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path comes back.
std::string lastName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string counted(std::size_t n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

ImportView importView(const Importer& im) {
  // The first test that holds wins: a running load hides the paste view, and paste mode hides
  // files already picked.
  if (im.loading) return ImportView::loading;
  if (im.mode == ImportMode::paste) return ImportView::paste;
  if (im.walking || im.reading) return ImportView::reading;
  if (!im.files) return ImportView::empty;
  if (im.cands.empty()) return ImportView::noCandidates;
  if (im.cands.size() == 1 && im.failures.size() == 1 && !im.error.empty()) return ImportView::oneFailed;
  return ImportView::choosing;
}

std::string importSummaryTitle(const Importer& im) {
  if (im.counts.folders > 1) return std::to_string(im.counts.folders) + " folders";
  if (im.counts.folders == 1 && im.files)
    for (const std::string& path : im.files->paths())
      if (const size_t slash = path.find('/'); slash != std::string::npos) return path.substr(0, slash);
  return ImportText::selectedFiles;
}

std::string importSummaryFacts(std::size_t robotFiles, std::size_t meshes) {
  return counted(robotFiles, "robot file", "robot files") + " \u00b7 " + counted(meshes, "mesh", "meshes");
}

std::string importGroupTitle(const std::string& root) {
  return root.empty() ? std::string(ImportText::selectedFiles) : lastName(root);
}

std::string importPathInGroup(const std::string& path, const std::string& root) {
  // The slash after the root is tested too, so root "ur" does not claim "ur5/a.urdf", while
  // "ur/a.urdf" becomes "a.urdf". A path outside the root comes back whole.
  if (root.empty() || path.size() <= root.size() + 1 || path.compare(0, root.size(), root) != 0 || path[root.size()] != '/')
    return path;
  return path.substr(root.size() + 1);
}

std::string importArgsTitle(const std::string& path, bool severalTicked) {
  return severalTicked ? std::string(ImportText::argsTitle) + ": " + lastName(path) : std::string(ImportText::argsTitle);
}

bool importUnlikely(const ImportCandidate& c) { return c.score < 0; }

std::string importUnlikelySummary(std::size_t n) { return counted(n, "file", "files") + " that score below 0"; }

std::string importLoadLabel(std::size_t ticked) {
  return ticked > 1 ? "Load " + std::to_string(ticked) + " robots" : "Load robot";
}

}  // namespace vantor
