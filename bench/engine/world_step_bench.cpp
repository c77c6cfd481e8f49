// Frame cost of the engine's own loop: 2,000 active objects with components, stepped frame after frame.
// Reports time per frame and heap allocations per steady-state frame (expected 0).
#include <benchmark/benchmark.h>

#include "tests/support/allocation_counter.h"
#include "engine/core/world.h"

namespace {

// A typical small behaviour: moves its object a little each frame and now and then waits in a routine.
class Drifter : public engine::Component {
public:
    float speed = 1;

protected:
    void Start() override { StartRoutine(Blink()); }
    void Update() override {
        transform().Translate({speed * world().time().deltaTime, 0, 0});
    }

private:
    engine::Routine Blink() {
        while (true) {
            co_await engine::Wait(0.25);
            speed = -speed;
        }
    }
};

class Counter : public engine::Component {
public:
    long long ticks = 0;

protected:
    void Update() override { ++ticks; }
};

void BuildScene(engine::World& world, int objects) {
    for (int i = 0; i < objects; ++i) {
        engine::GameObject& o = world.CreateObject("object");
        o.AddComponent<Drifter>().speed = 1.0f + static_cast<float>(i % 7);
        o.AddComponent<Counter>();
        if (i % 4 == 0) world.CreateObject("child", &o).AddComponent<Counter>();
    }
}

void BM_WorldStep(benchmark::State& state) {
    engine::World world;
    BuildScene(world, static_cast<int>(state.range(0)));
    world.Step(120);  // past every Start and the first routine waits

    const long long before = heap::Allocations();
    long long frames = 0;
    for (auto _ : state) {
        world.Step();
        ++frames;
    }
    const long long allocations = heap::Allocations() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["x_realtime_60hz"] =
        benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WorldStep)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
