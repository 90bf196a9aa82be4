// Frame cost of many objects, and the memory an object takes.
//   build/native/bench/leafnook_bench
// Goals: 10 000 routines waiting on game time add under 20 us to a frame; an empty object with
// its transform and one component takes under 1 KB.
#include <atomic>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

#include "alloc_counter.hpp"
#include "platform/app.hpp"
#include "platform/routine.hpp"

namespace bench {
std::atomic<size_t> allocated_bytes{0};
std::atomic<size_t> allocations{0};
}  // namespace bench

namespace {

using bench::allocated_bytes;

constexpr int kObjects = 10000;

struct Idle : leaf::Component {};

struct Waiter : leaf::Component {
  static leaf::Routine Forever() {
    for (;;)
      co_await leaf::Wait(1e9);
  }
  void OnStart() override { StartRoutine(Forever()); }
};

struct Ticker : leaf::Component {
  int frames = 0;
  void OnUpdate() override { ++frames; }
};

template <class C>
void FrameWith(benchmark::State& state) {
  leaf::App app;
  for (int i = 0; i < kObjects; ++i)
    leaf::GameObject::Create("o")->AddComponent<C>();
  app.Tick(1.0 / 60);  // first frame: starts
  for (auto _ : state)
    app.Tick(1.0 / 60);
  state.counters["objects"] = kObjects;
}

// The baseline: the same objects with a component that has no per-frame work.
void BM_FrameIdleObjects(benchmark::State& s) {
  FrameWith<Idle>(s);
}
void BM_FrameTimeWaitingRoutines(benchmark::State& s) {
  FrameWith<Waiter>(s);
}
void BM_FramePerFrameCallbacks(benchmark::State& s) {
  FrameWith<Ticker>(s);
}

void BM_ObjectFootprint(benchmark::State& state) {
  leaf::App app;
  for (auto _ : state) {
    state.PauseTiming();
    size_t before = allocated_bytes.load();
    state.ResumeTiming();
    for (int i = 0; i < 1000; ++i)
      leaf::GameObject::Create("GameObject")->AddComponent<Idle>();
    state.PauseTiming();
    state.counters["bytes_per_object"] = (allocated_bytes.load() - before) / 1000.0;
    for (auto& r : app.scene().roots())
      leaf::GameObject::Destroy(r.get());
    app.scene().FlushDestroyed();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_FrameIdleObjects)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameTimeWaitingRoutines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FramePerFrameCallbacks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjectFootprint)->Unit(benchmark::kMicrosecond)->Iterations(5);

}  // namespace

// GCC pairs the replaced operator new with the free() below and warns; they do match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Counts bytes handed out, so the footprint benchmark sees what an object really costs.
void* operator new(size_t n) {
  bench::allocated_bytes += n;
  ++bench::allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  std::free(p);
}

BENCHMARK_MAIN();
