#pragma once
// Batch work of the module on the engine's worker pool: [0, n) split into chunks, each chunk run by
// one job, the caller (which has released the GIL) waiting until all are done.
#include <cstddef>
#include <functional>

namespace vantor::py {

// Calls chunk(begin, end) for consecutive ranges covering [0, n), on the pool's threads when n is
// large enough to pay for it, else on the caller's. A chunk that throws makes parallelFor rethrow
// the first such error, as a vantor::Error with its message, after every chunk has ended.
void parallelFor(size_t n, const std::function<void(size_t begin, size_t end)>& chunk);

}  // namespace vantor::py
