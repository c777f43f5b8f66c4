// One frame's dispatch with 10,000 due scheduled calls, 10,000 routines and
// 10,000 tweens pending.
#include <benchmark/benchmark.h>

#include "engine/World.h"

namespace {

class Ticker : public engine::Component {
 public:
  int fired = 0;
  void Fire() { ++fired; }
  const engine::MethodTable* Methods() const override {
    static const engine::MethodTable t{DROVIX_METHOD(Ticker, Fire)};
    return &t;
  }
  engine::Routine Loop() {
    for (;;) co_await engine::NextFrame{};
  }
};

void BM_FrameDispatch(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int mask = static_cast<int>(state.range(1));  // 1 calls, 2 routines, 4 tweens
  engine::World world;
  engine::Node* node = world.CreateNode("owners");
  // 100 owners with 100 of each; every call repeats once per frame.
  std::vector<Ticker*> owners;
  for (int i = 0; i < 100; ++i) owners.push_back(world.CreateNode("t", node)->AddComponent<Ticker>());
  for (int i = 0; i < n; ++i) {
    Ticker* t = owners[static_cast<std::size_t>(i % 100)];
    if (mask & 1) t->InvokeRepeating("Fire", 0.0f, 0.02f);
    if (mask & 2) t->StartCoroutine(t->Loop());
    float sink = 0;
    if (mask & 4) engine::tween::Value(*t->node(), 0, 1, 1e6f, [sink](float v) mutable { sink = v; }).SetLoops(-1);
  }
  world.Tick(0.02f);
  for (auto _ : state) world.Tick(0.02f);
  state.counters["invokes"] = static_cast<double>(world.pendingInvokeCount());
  state.counters["routines"] = static_cast<double>(world.routineCount());
  state.counters["tweens"] = static_cast<double>(world.tweenCount());
}
// All three together is the figure that matters; the others show where time goes.
BENCHMARK(BM_FrameDispatch)
    ->ArgNames({"each", "kinds"})
    ->Args({10000, 7})
    ->Args({10000, 1})
    ->Args({10000, 2})
    ->Args({10000, 4})
    ->Unit(benchmark::kMillisecond);

}  // namespace
