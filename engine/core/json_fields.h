#pragma once
// Reading fields of untrusted JSON records (station documents, scene objects): each check throws
// vantor::Error naming the field ("q: expected numbers"), so a damaged file gets an answer that says
// where.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/error.h"
#include "engine/core/vec3.h"

namespace vantor::record {

[[noreturn]] void fail(std::string_view field, std::string_view what);
double number(const nlohmann::json& v, std::string_view field);
int integer(const nlohmann::json& v, std::string_view field);
bool boolean(const nlohmann::json& v, std::string_view field);
std::string text(const nlohmann::json& v, std::string_view field);
V3 vec(const nlohmann::json& v, std::string_view field);
std::vector<double> numbers(const nlohmann::json& v, std::string_view field);
nlohmann::json vecJson(const V3& v);

// The field when the object has it and it is not null.
const nlohmann::json* field(const nlohmann::json& o, std::string_view key);

// Prefixes the message of a failing read with where it happened: "robot 2: …".
template <class F>
auto within(const std::string& where, F&& read) {
  try {
    return read();
  } catch (const std::exception& ex) {
    throw Error(where + ": " + ex.what());
  }
}

}  // namespace vantor::record
