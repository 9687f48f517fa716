#include "engine/program/keywords.h"

#include <algorithm>

namespace vantor {
namespace {

template <size_t N>
constexpr std::array<std::string_view, N> sorted(std::array<std::string_view, N> words) {
  std::sort(words.begin(), words.end());
  return words;
}

// Sorted once at compile time: the compiler asks for every identifier it reads.
constexpr auto kSortedKeywords = sorted(KEYWORDS);

}  // namespace

bool isKeyword(std::string_view k) { return std::binary_search(kSortedKeywords.begin(), kSortedKeywords.end(), k); }

bool isFunc(std::string_view k) { return std::find(FUNCS.begin(), FUNCS.end(), k) != FUNCS.end(); }

}  // namespace vantor
