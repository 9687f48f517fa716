#pragma once
// A file the studio writes where the user asked for it (a screenshot): through a temporary file
// renamed into place, so a failed write never leaves half a file.
#include <QString>

#include "engine/core/file_offer.h"

namespace vantor {

// Writes data to path through a temporary file renamed into place: saved with the path, or failed
// with the system's reason (the previous file, if any, untouched).
FileOfferOutcome writeOfferedFile(const QString& path, const std::string& data);

}  // namespace vantor
