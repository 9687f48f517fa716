/*
 * Builds the new version in a hidden folder inside root, renames it to its final name and only
 * then switches the "current" link. Everything made on the way lies in root itself, so the renames
 * stay within one folder tree. managedInstallRoot finds that root from the running executable, and
 * startDetached can then launch a program from the new folder.
 */
#include "host/linux_installer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/error.h"
#include "host/tar_unpack.h"

extern char** environ;

namespace vantor {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSystemPackage = "; the system's package manager updates it, so update Vantor there";

bool writable(const fs::path& dir) { return ::access(dir.c_str(), W_OK) == 0; }

// The unpacked tree: the archive's single top folder when it has one, else the folder itself.
fs::path treeIn(const fs::path& dir) {
  fs::directory_iterator it(dir), end;
  if (it == end) throw Error("The update package is empty");
  // Copied, because ++it moves the iterator off this entry. A lone "vantor-1.3.0" folder is the
  // tree; "bin" beside "share" makes it dir. A lone link is not followed.
  const fs::directory_entry first = *it;
  if (++it == end && first.is_directory() && !first.is_symlink()) return first.path();
  return dir;
}

// The stations a portable installation keeps inside itself go along into the new one.
void carryStations(const fs::path& from, const fs::path& to) {
  for (const char* rel : {"stations", "bin/stations"}) {
    const fs::path src = from / rel;
    // symlink_status does not follow links: a stations folder that is itself a link is not copied,
    // and whatever the package already has under that name stays.
    if (!fs::is_directory(fs::symlink_status(src)) || fs::exists(fs::symlink_status(to / rel))) continue;
    fs::create_directories((to / rel).parent_path());
    fs::copy(src, to / rel, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }
}

}  // namespace

fs::path managedInstallRoot(const fs::path& exe) {
  // /opt/vantor/vantor-1.2.0/bin/vantor gives /opt/vantor/vantor-1.2.0 here and /opt/vantor as
  // root.
  const fs::path versioned = exe.parent_path().parent_path();
  const fs::path root = versioned.parent_path();
  std::error_code ec;
  const fs::path current = root / "current";
  const bool managed = fs::is_symlink(fs::symlink_status(current, ec)) &&
                       fs::equivalent(fs::canonical(current, ec), versioned, ec);
  if (!managed) throw Error("This Vantor in " + versioned.string() + " is not a self-updating installation" + kSystemPackage);
  if (!writable(root)) throw Error("You can't write to the installation in " + root.string() + kSystemPackage);
  return root;
}

fs::path installPackage(const Bytes& package, const std::string& version, const fs::path& root) {
  if (!fs::is_directory(root)) throw Error("There is no installation folder " + root.string());
  if (!writable(root)) throw Error("You can't write to the installation in " + root.string() + kSystemPackage);
  const fs::path current = root / "current";
  const std::string name = "vantor-" + version;
  const fs::path final = root / name, partial = root / ("." + name + ".partial"), link = root / ".current.new";
  std::error_code ec;
  // Without this check remove_all(final) below would delete the installation in use.
  if (fs::exists(current, ec) && fs::equivalent(fs::canonical(current, ec), final, ec))
    throw Error("Version " + version + " is already the installed one");
  // Tells the handlers that final is now the new tree and theirs to remove.
  bool placed = false;
  try {
    fs::remove_all(partial);
    fs::create_directories(partial);
    unpackTarGz(package, partial);
    const fs::path tree = treeIn(partial);
    if (!fs::is_regular_file(fs::symlink_status(tree / "bin" / "vantor")))
      throw Error("The update package holds no bin/vantor");
    if (fs::exists(current, ec)) carryStations(fs::canonical(current), tree);
    fs::remove_all(final);
    fs::rename(tree, final);
    placed = true;
    // Left over when the tree was a top folder inside partial; when it was partial itself, this
    // does nothing.
    fs::remove_all(partial);
    fs::remove(link);
    // The target is the bare folder name, relative to root, so the link still holds if root is
    // moved.
    fs::create_symlink(name, link);
    fs::rename(link, current);  // rename(2) replaces the old link in one step
  } catch (const fs::filesystem_error& ex) {
    // The cleanup calls take ec so that a second failure does not throw and hide the first.
    fs::remove_all(partial, ec);
    fs::remove(link, ec);
    if (placed) fs::remove_all(final, ec);
    throw Error(std::string("The update could not be installed: ") + ex.code().message() + " (" + ex.path1().string() + ")");
  } catch (...) {
    fs::remove_all(partial, ec);
    fs::remove(link, ec);
    if (placed) fs::remove_all(final, ec);
    throw;
  }
  return final;
}

void startDetached(const fs::path& program) {
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  const std::string path = program.string();
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, path.c_str(), nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  // posix_spawn returns the error number itself, so the text comes from rc and not errno.
  if (rc != 0) throw Error("The new version could not be started: " + std::string(std::strerror(rc)));
}

}  // namespace vantor
