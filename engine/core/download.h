#pragma once
// Offering text or bytes to the user as a file with a suggested name. The outcome shows as a
// notification: "Saved {path}" or "Could not save: {error}"; a cancelled dialog shows nothing.
#include <string>

namespace vantor {

struct CoreContext;

void download(CoreContext& e, std::string name, std::string data, std::string type = "text/plain");

}  // namespace vantor
