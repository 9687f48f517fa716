#pragma once
// Runs the Python side of the tool (the vantor package's modules) as a child process: the
// interpreter the package was built for, started with an argument vector (never through a shell),
// the package's folder first on PYTHONPATH, found from the running executable:
//   1. {executable's folder}/python: a build tree, where the module is built;
//   2. {executable's folder}/../VANTOR_PYTHON_RELDIR: an installed tree.
// A folder counts when it holds vantor/studies.py.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vantor::cli {

// The folder that holds the vantor package for the executable at exe, or none.
std::optional<std::filesystem::path> pythonPackageDir(const std::filesystem::path& exe);

struct ChildRun {
  int code = 0;     // the child's exit code
  std::string out;  // what it wrote on standard output; its standard error is ours
};

// python3 args... with PYTHONPATH led by the package folder; vantor::Error when it cannot start,
// cannot be found, or is ended by a signal.
ChildRun runPython(const std::vector<std::string>& args);

}  // namespace vantor::cli
