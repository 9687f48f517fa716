/*
 * Finds robots by key with a linear search; current() and active() resolve currentKey through it
 * on each call, so no pointer is cached here.
 */
#include "engine/robot/robot_library.h"

#include <algorithm>
#include <utility>

namespace vantor {

const LibraryEntry* RobotLibrary::entry(const std::string& key) const {
  auto it = std::find_if(entries.begin(), entries.end(), [&](const LibraryEntry& en) { return en.key == key; });
  return it == entries.end() ? nullptr : &*it;
}

LibraryEntry* RobotLibrary::entry(const std::string& key) {
  // as_const selects the const overload; without it this function would call itself forever.
  return const_cast<LibraryEntry*>(std::as_const(*this).entry(key));
}

const LibraryEntry* RobotLibrary::current() const { return currentKey ? entry(*currentKey) : nullptr; }

LibraryEntry* RobotLibrary::current() { return currentKey ? entry(*currentKey) : nullptr; }

const RobotInstance* RobotLibrary::active() const {
  const LibraryEntry* en = current();
  return en ? en->rb.get() : nullptr;
}

RobotInstance* RobotLibrary::active() { return const_cast<RobotInstance*>(std::as_const(*this).active()); }

}  // namespace vantor
