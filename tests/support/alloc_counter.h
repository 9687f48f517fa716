#pragma once
// Counts heap allocations made by a piece of work, for the tests that check hot paths allocate
// nothing. Linking this replaces every form of the global operator new and delete of the test
// executable that uses it.
#include <functional>

namespace vantor::test {

long countAllocations(const std::function<void()>& work);

}  // namespace vantor::test
