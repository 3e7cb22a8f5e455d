// The cost per exposure of the airmass and of the dates seen from the
// observer's site (Google Benchmark).
#include <benchmark/benchmark.h>

#include <numbers>

#include "sky/site_sky.hpp"

namespace {

constexpr double degree = std::numbers::pi / 180;

// Instants 30 s apart over a night, as a night's exposures come.
lumdat::two_part_date instant(std::int64_t i) {
    return {2459960.5, 0.75 + static_cast<double>(i % 1200) * 30 / 86400};
}

void site_airmass_per_point(benchmark::State& state) {
    lumdat::site_sky sky({42.23125 * degree, 69.63528 * degree},
                         {49.2083 * degree, 16.5847 * degree, 300});
    std::int64_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(sky.airmass(instant(i++)));
}
BENCHMARK(site_airmass_per_point);

void site_dates_per_point(benchmark::State& state) {
    lumdat::site_sky sky({42.23125 * degree, 69.63528 * degree},
                         {49.2083 * degree, 16.5847 * degree, 300});
    std::int64_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(sky.dates(instant(i++)));
}
BENCHMARK(site_dates_per_point);

}  // namespace

BENCHMARK_MAIN();
