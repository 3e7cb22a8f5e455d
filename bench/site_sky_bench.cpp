// The cost per exposure of the airmass and of the dates seen from the
// observer's site, exactly and through the night's grid (Google Benchmark).
#include <benchmark/benchmark.h>

#include <numbers>

#include "sky/site_sky.hpp"
#include "sky/sky_dates_grid.hpp"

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

// The same dates through the night's grid, as the time of minimum takes
// them: a night's exposures 30 s apart, night after night, with the
// grid's exact dates and the site's preparation of each day counted.
void site_grid_dates_per_point(benchmark::State& state) {
    const lumdat::observer_site brno{49.2083 * degree, 16.5847 * degree, 300};
    lumdat::sky_dates_grid grid({42.23125 * degree, 69.63528 * degree}, brno);
    constexpr std::int64_t per_day = 86400 * lumdat::instant_units_per_second;
    constexpr std::int64_t evening = 19372 * per_day + per_day * 3 / 4;  // 2023-01-15 18 h UT
    std::int64_t i = 0;
    for (auto _ : state) {
        // 1200 exposures a night, then the next night.
        const std::int64_t instant = evening + (i / 1200) * per_day +
                                     (i % 1200) * 30 * lumdat::instant_units_per_second;
        benchmark::DoNotOptimize(grid.barycentric_days_at(instant));
        ++i;
    }
}
BENCHMARK(site_grid_dates_per_point);

}  // namespace

BENCHMARK_MAIN();
