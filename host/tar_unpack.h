#pragma once
// Unpacks a gzip-compressed tar archive (ustar, with pax and GNU long names) into a folder. Members
// with an absolute path or a ".." component, links pointing outside the folder, hard links, device
// files, and members placed through a link the archive made are refused; nothing is followed out of
// the folder. Modes keep only the read, write and execute bits.
#include <filesystem>

#include "engine/core/host_client.h"

namespace vantor {

// The bytes of a gzip stream; throws vantor::Error "The update package is damaged: …".
Bytes gunzip(const Bytes& gz);

// Writes every member below dest (which must exist). Throws vantor::Error: "The update package is
// damaged: …" or "The update package holds an unsafe member: NAME"; what was written stays, for
// the caller to remove.
void unpackTarGz(const Bytes& archive, const std::filesystem::path& dest);

}  // namespace vantor
