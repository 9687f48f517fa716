#pragma once
// Installs an update package on Linux. Installations live in versioned folders ("vantor-1.2.0")
// beside a "current" link to the one in use: the package is unpacked beside them, the portable
// stations folder of the current one is carried over, and the link is renamed over in one step. A
// failure at any step removes what was made and leaves "current" as it was.
#include <filesystem>
#include <string>

#include "engine/core/host_client.h"

namespace vantor {

// The folder holding "current" and the versioned installations, found from the running
// executable (<root>/vantor-X/bin/vantor with <root>/current pointing at vantor-X). Throws
// vantor::Error: for any other layout or a folder the user cannot write, the text says that the
// system's package manager updates this installation.
std::filesystem::path managedInstallRoot(const std::filesystem::path& exe);

// Unpacks the (already verified) package as <root>/vantor-VERSION and points <root>/current at it;
// root may not hold a "current" yet. Answers the new installation's folder. Throws vantor::Error.
std::filesystem::path installPackage(const Bytes& package, const std::string& version, const std::filesystem::path& root);

// Starts program in a session of its own, not waiting for it; throws vantor::Error when it cannot.
void startDetached(const std::filesystem::path& program);

}  // namespace vantor
