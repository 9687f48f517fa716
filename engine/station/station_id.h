#pragma once
// Station ids and the file name a station is exported under.
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace vantor {

// "st_" + nowMs in base 36 + "_" + five random base-36 characters (lower-case letters and digits):
// always within the host's id rule.
std::string newStationId(double nowMs, std::mt19937_64& random);

// The name with every run of characters other than letters, digits, "_", "." and "-" replaced by
// one "_", then ext: a name that cannot lead the save dialog out of its folder.
std::string exportFileName(std::string_view name, std::string_view ext);
// exportFileName(name, ".station").
std::string stationFileName(std::string_view name);

// Whether an imported file's name is one a station file may have: ".station", ".tolvarstation" or
// ".json" (any case).
bool stationFileExtension(std::string_view fileName);

}  // namespace vantor
