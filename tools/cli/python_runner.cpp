/*
 * Starts Python as a child process and collects its exit code and standard output. runPython finds
 * the package folder from the running executable, builds the argument and environment arrays,
 * spawns the child with its standard output on a pipe, reads the pipe to its end and only then
 * waits for the child. A nonzero exit code is returned in ChildRun, not thrown.
 */
#include "tools/cli/python_runner.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/error.h"

extern char** environ;

namespace vantor::cli {

namespace fs = std::filesystem;

namespace {

#ifndef VANTOR_PYTHON
#define VANTOR_PYTHON "/usr/bin/python3"
#endif
#ifndef VANTOR_PYTHON_RELDIR
#define VANTOR_PYTHON_RELDIR "lib/python3/dist-packages"
#endif

// For /opt/v/bin/tool and the default folder this gives /opt/v/bin/python, then
// /opt/v/lib/python3/dist-packages; pythonPackageDir takes the first that qualifies.
std::vector<fs::path> candidates(const fs::path& exe) {
  const fs::path bin = exe.parent_path();
  return {bin / "python", bin.parent_path() / VANTOR_PYTHON_RELDIR};
}

// Our environment with dir put first on PYTHONPATH.
std::vector<std::string> childEnvironment(const fs::path& dir) {
  std::vector<std::string> env;
  std::string path = "PYTHONPATH=" + dir.string();
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("PYTHONPATH=", 0) == 0) {
      // 11 is the length of "PYTHONPATH=". With dir /pkg and PYTHONPATH=/a the child gets /pkg:/a.
      // An empty value is skipped, since Python would take a trailing colon as the current
      // directory.
      if (entry.size() > 11) path += ":" + entry.substr(11);
    } else {
      env.push_back(entry);
    }
  }
  env.push_back(path);
  return env;
}

// The result points into items, so the strings must stay alive and unchanged until the spawn; the
// closing null marks the end of the array.
std::vector<char*> pointers(std::vector<std::string>& items) {
  std::vector<char*> p;
  for (std::string& s : items) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// Closes the descriptor when it goes out of scope.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::optional<fs::path> pythonPackageDir(const fs::path& exe) {
  for (const fs::path& dir : candidates(exe)) {
    std::error_code ec;
    // With an error_code, a folder that can't be examined counts as not found instead of throwing.
    if (fs::is_regular_file(dir / "vantor" / "studies.py", ec)) return dir;
  }
  return std::nullopt;
}

ChildRun runPython(const std::vector<std::string>& args) {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  const std::optional<fs::path> dir = ec ? std::nullopt : pythonPackageDir(exe);
  if (!dir) {
    std::string places;
    if (!ec)
      for (const fs::path& d : candidates(exe)) places += (places.empty() ? "" : ", ") + d.string();
    throw Error("cannot find the vantor Python package (looked in " + (places.empty() ? "nowhere" : places) +
                "); build it with the module or install it");
  }
  std::vector<std::string> argv{VANTOR_PYTHON};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env = childEnvironment(*dir);
  std::vector<char*> argp = pointers(argv), envp = pointers(env);

  int fds[2];
  if (::pipe(fds) != 0) throw Error(std::string("cannot make a pipe: ") + std::strerror(errno));
  Fd readEnd{fds[0]}, writeEnd{fds[1]};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, writeEnd.fd, STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, readEnd.fd);
  pid_t pid = 0;
  const int err = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number instead of setting errno.
  if (err != 0) throw Error("cannot run " + argv[0] + ": " + std::strerror(err));
  ::close(writeEnd.fd);
  // The parent's write end is closed before reading, because read reports the end only once no
  // write end is open. The -1 keeps ~Fd from closing the same number again.
  writeEnd.fd = -1;

  ChildRun run;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(readEnd.fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    run.out.append(buf, static_cast<size_t>(n));
  }
  // Waiting comes after reading: a child that fills the pipe would block, and waitpid with it, if
  // nobody emptied it.
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) throw Error(std::string("lost the Python process: ") + std::strerror(errno));
  if (WIFSIGNALED(status)) throw Error(argv[0] + " was ended by signal " + std::to_string(WTERMSIG(status)));
  // WEXITSTATUS has meaning only for a normal exit, so the signal check has to come first.
  run.code = WEXITSTATUS(status);
  return run;
}

}  // namespace vantor::cli
