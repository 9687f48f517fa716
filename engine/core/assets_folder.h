#pragma once
// The system's assets folder: the built-in robots' meshes (meshes/) and the icon set (icons/). It is
// found from the running executable, never from the working folder, so that a build tree anywhere and
// an installed tree both find their own assets whatever folder they are started from:
//   1. $VANTOR_ASSETS_DIR when set, and then only there;
//   2. {executable's folder}/assets: a build tree, which links the source tree's assets beside each
//      of its folders of executables;
//   3. {executable's folder}/../share/vantor/assets: an installed tree.
// A folder counts when it holds meshes/.
#include <filesystem>
#include <string>
#include <vector>

namespace vantor {

class AssetsFolder {
public:
  // Looks where the list above says.
  static AssetsFolder find();
  // Looks where steps 2 and 3 say for the executable at exe.
  static AssetsFolder besideExecutable(const std::filesystem::path& exe);
  // Looks at dir only (a folder the user named).
  static AssetsFolder at(std::filesystem::path dir);

  bool found() const { return !dir_.empty(); }
  // The folder found; throws vantor::Error with notFoundMessage() when there is none.
  const std::filesystem::path& dir() const;
  // Where it looked, and how to point to the folder where that helps.
  std::string notFoundMessage() const;

private:
  // The first candidate holding meshes/; hint ends the message when there is none.
  AssetsFolder(std::vector<std::filesystem::path> candidates, std::string hint);

  std::filesystem::path dir_;
  std::vector<std::filesystem::path> tried_;
  std::string hint_;
};

}  // namespace vantor
