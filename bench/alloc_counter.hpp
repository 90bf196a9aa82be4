#pragma once
// Heap use as the benchmarks see it: operator new is replaced in frame_bench.cpp.
#include <atomic>
#include <cstddef>

namespace bench {
extern std::atomic<size_t> allocated_bytes;
extern std::atomic<size_t> allocations;
}  // namespace bench
