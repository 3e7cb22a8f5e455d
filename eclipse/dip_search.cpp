// The dips of a light curve: where it is fainter than on both sides, found
// in the curve smoothed at every scale, and how far each stands out of the
// noise.
#include "eclipse/dip_search.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "eclipse/point_values.hpp"

namespace lumdat {
namespace {

// The least points a smoothed level is taken from.
constexpr std::size_t level_points_min = 4;

// The curve smoothed at one scale: the mean of the points within `scale`
// of centres half a scale apart, where there are enough of them.
struct smoothed {
    std::vector<double> centres, levels;
    std::vector<std::size_t> counts;
    // The mean of the points within `scale` of the first and of the last
    // (at least level_points_min of them): the windows there hold their
    // points on one side, so no centre's level comes as near the ends,
    // where a short branch ends.
    struct end_level {
        double time = 0, level = 0;
        std::size_t count = 0;
    } ends[2];
};

smoothed smoothed_make(std::span<const double> t, const point_values& sums, double scale) {
    smoothed s;
    std::size_t low = 0, high = 0;
    for (double k = 0;; ++k) {
        const double centre = t.front() + k * scale / 2;
        if (centre > t.back()) break;
        while (low < t.size() && t[low] < centre - scale) ++low;
        while (high < t.size() && t[high] <= centre + scale) ++high;
        const std::size_t count = high - low;
        if (count < level_points_min) continue;
        // A window that the points fill on one side only (at their ends,
        // beside a gap) gives a level of its other side's times.
        const auto middle = static_cast<std::size_t>(
            std::lower_bound(t.begin() + static_cast<std::ptrdiff_t>(low),
                             t.begin() + static_cast<std::ptrdiff_t>(high), centre) - t.begin());
        if (4 * (middle - low) < count || 4 * (high - middle) < count) continue;
        s.centres.push_back(centre);
        s.levels.push_back((sums[high] - sums[low]) / static_cast<double>(count));
        s.counts.push_back(count);
    }
    // Where the points thin out towards an end, the last centres stop
    // short of it: the level there is of the last few points, however
    // long they take.
    const std::size_t n = t.size();
    const auto first_end = std::max(
        level_points_min, static_cast<std::size_t>(
                              std::upper_bound(t.begin(), t.end(), t.front() + scale) - t.begin()));
    const auto last_first = std::min(
        n - level_points_min,
        static_cast<std::size_t>(std::lower_bound(t.begin(), t.end(), t.back() - scale) -
                                 t.begin()));
    s.ends[0] = {t.front(), sums[first_end] / static_cast<double>(first_end), first_end};
    s.ends[1] = {t.back(), (sums[n] - sums[last_first]) / static_cast<double>(n - last_first),
                 n - last_first};
    return s;
}

// A faint level of a smoothed curve: its centre's index, and how far it
// stands out of the noise on its worse side and on its better side.
struct peak {
    std::size_t at = 0;
    double both = 0, one = 0;
};

// The faintest levels of one smoothed curve: each fainter than its
// neighbours (with `ends`, instead a first or last level fainter than its
// one neighbour), measured up to a fainter level or the end.
std::vector<peak> peaks_find(const smoothed& s, double noise, bool ends) {
    const std::size_t m = s.levels.size();
    const std::vector<double>& v = s.levels;
    // The brightest level on each side of each level, up to the nearest
    // fainter one: by a stack of the levels no fainter one has passed yet,
    // each with the brightest level since the one below it, in one pass
    // each way (a walk from each level could cross the whole night).
    std::vector<std::size_t> brightest[2];
    for (int side = 0; side < 2; ++side) {
        brightest[side].resize(m);
        std::vector<std::pair<std::size_t, std::size_t>> stack;
        for (std::size_t i = 0; i < m; ++i) {
            const std::size_t k = side == 0 ? i : m - 1 - i;
            std::size_t b = k;
            while (!stack.empty() && v[stack.back().first] <= v[k]) {
                if (v[stack.back().second] < v[b]) b = stack.back().second;
                stack.pop_back();
            }
            brightest[side][k] = b;
            stack.emplace_back(k, b);
        }
    }
    std::vector<peak> peaks;
    for (std::size_t k = 0; k < m; ++k) {
        if ((k > 0 && !(v[k] > v[k - 1])) || (k + 1 < m && v[k] < v[k + 1])) continue;
        if (ends != (k == 0 || k + 1 == m)) continue;
        peak p{k, INFINITY, 0};
        for (const std::vector<std::size_t>& side : brightest) {
            const std::size_t b = side[k];
            const double error = noise * std::sqrt(1.0 / static_cast<double>(s.counts[k]) +
                                                   1.0 / static_cast<double>(s.counts[b]));
            const double z = (v[k] - v[b]) / error;
            p.both = std::min(p.both, z);
            p.one = std::max(p.one, z);
        }
        peaks.push_back(p);
    }
    return peaks;
}

// One side of a dip: its brightest level, and the level beyond which is
// fainter than the dip's faintest by more than the noise, if any.
struct dip_side {
    std::size_t brightest = 0;  // the index of its level, or of the end
    double level = 0, time = 0;
    std::size_t count = 0;      // the points of its level
    std::optional<std::size_t> fainter;
};

// Walks from level `faintest` of curve `s` one `way` (-1 or 1) to the
// brightest level before one fainter than it by more than `allowance` (a
// flat bottom's noise does not end a branch), or to the end and the points
// there.
dip_side side_walk(const smoothed& s, std::size_t faintest, int way, double allowance) {
    const std::vector<double>& v = s.levels;
    const std::size_t m = v.size();
    dip_side side;
    side.brightest = faintest;
    std::size_t stop = faintest;
    for (std::size_t j = faintest; way < 0 ? j-- > 0 : ++j < m; stop = j) {
        if (v[j] > v[faintest] + allowance) {
            side.fainter = j;
            break;
        }
        if (v[j] < v[side.brightest]) side.brightest = j;
    }
    side.level = v[side.brightest];
    side.time = s.centres[side.brightest];
    side.count = s.counts[side.brightest];
    if (const smoothed::end_level& e = s.ends[way > 0];
        !side.fainter && e.count >= level_points_min && e.level < side.level) {
        side.level = e.level;
        side.time = e.time;
        side.count = e.count;
        side.brightest = stop;
    }
    return side;
}

// Measures the dip about centre `around` of curve `s`, from its faintest
// level within `reach` of it: on each side the brightest level before one
// fainter, where the curve has come back half and nine tenths of the way,
// and how far each rise stands out. A side that meets a fainter level
// before it has risen beyond the noise shows that level to be the dip's
// bottom, which the measure then starts from.
dip dip_measure(const smoothed& s, double noise, double around, double reach) {
    const std::vector<double>& v = s.levels;
    const auto first = static_cast<std::size_t>(
        std::lower_bound(s.centres.begin(), s.centres.end(), around - reach) - s.centres.begin());
    const auto end = static_cast<std::size_t>(
        std::upper_bound(s.centres.begin(), s.centres.end(), around + reach) - s.centres.begin());
    dip d;
    if (first == end) return d;  // no level there: a gap
    std::size_t faintest = first;
    for (std::size_t k = first; k < end; ++k)
        if (v[k] > v[faintest]) faintest = k;
    dip_side sides[2];
    for (bool bottom = false; !bottom;) {
        const double allowance =
            3 * std::sqrt(2.0) * noise / std::sqrt(static_cast<double>(s.counts[faintest]));
        bottom = true;
        for (const int way : {-1, 1}) {
            dip_side& side = sides[way > 0];
            side = side_walk(s, faintest, way, allowance);
            if (side.fainter && v[faintest] - side.level < allowance) {
                faintest = *side.fainter;
                bottom = false;
                break;
            }
        }
    }
    d.peak = s.centres[faintest];
    double z[2] = {};
    for (const int way : {-1, 1}) {
        const dip_side& side = sides[way > 0];
        const double rise = v[faintest] - side.level;
        const double error = noise * std::sqrt(1.0 / static_cast<double>(s.counts[faintest]) +
                                               1.0 / static_cast<double>(side.count));
        // The first levels back by half and by nine tenths of the rise.
        double half = side.time, most = side.time;
        for (std::size_t j = faintest;; j = way < 0 ? j - 1 : j + 1) {
            if (half == side.time && v[j] <= v[faintest] - rise / 2) half = s.centres[j];
            if (v[j] <= v[faintest] - 0.9 * rise) {
                most = s.centres[j];
                break;
            }
            if (j == side.brightest) break;
        }
        const double extent = std::abs(side.time - d.peak);
        if (way < 0) {
            d.rise_before = rise;
            d.extent_before = extent;
            d.reach_before = d.peak - most;
            d.core_start = half;
            z[0] = rise / error;
        } else {
            d.rise_after = rise;
            d.extent_after = extent;
            d.reach_after = most - d.peak;
            d.core_end = half;
            z[1] = rise / error;
        }
    }
    d.significance = std::min(z[0], z[1]);
    d.one_sided = std::max(z[0], z[1]);
    return d;
}

}  // namespace

double point_noise_estimate(std::span<const double> t, std::span<const double> x) {
    point_values deviations(t.size() - 2);
    for (std::size_t i = 1; i + 1 < t.size(); ++i) {
        const double share = (t[i] - t[i - 1]) / (t[i + 1] - t[i - 1]);
        const double line = x[i - 1] + share * (x[i + 1] - x[i - 1]);
        // The deviation's variance is 1 + (1 - share)^2 + share^2 noises.
        const double weight = 1 + (1 - share) * (1 - share) + share * share;
        deviations[i - 1] = std::abs(x[i] - line) / std::sqrt(weight);
    }
    // The median of |z| for a normal z is 0.6745 of its deviation; it
    // is robust but wastes most of the points, so it only bounds those
    // whose mean square then gives the noise: the deviations within 4
    // noises, whose mean square is 0.99893 of a normal's variance.
    point_values sorted = deviations;
    const double bound = 4 * 1.482602218505602 * median_of(sorted);
    double squares = 0;
    std::size_t count = 0;
    for (const double d : deviations)
        if (d <= bound) {
            squares += d * d;
            ++count;
        }
    return std::sqrt(squares / static_cast<double>(count) / 0.99892929037247);
}

dip_list dips_find(std::span<const double> t, std::span<const double> x, double noise,
                   double least, run_stop* stop) {
    run_stop never;
    run_stop& asked = stop ? *stop : never;
    const std::size_t n = t.size();
    point_values steps(n - 1), sums(n + 1);
    for (std::size_t i = 0; i + 1 < n; ++i) steps[i] = t[i + 1] - t[i];
    const double spacing = median_of(steps);
    sums[0] = 0;
    for (std::size_t i = 0; i < n; ++i) sums[i + 1] = sums[i] + (x[i] - x[0]);
    const double span = t.back() - t.front();

    // sums hold x - x[0]: the levels are offsets, which is all a rise needs.
    std::vector<smoothed> curves;
    for (double scale = 4 * spacing;; scale *= 2) {
        curves.push_back(smoothed_make(t, sums, scale));
        if (asked.is_stopped_after(n)) return {};
        if (scale > span / 4) break;
    }
    // A dip is seen best at about its own width, and measured on a curve
    // a quarter as smooth: a coarse curve smooths the branches away, and
    // between two dips makes a dip of the level. Dips at the ends are taken
    // at the finest scale only: a coarse one sees the end of any slope as a
    // dip there.
    // A dip is seen best at about its own width, and measured on a curve
    // a quarter as smooth: a coarse curve smooths the branches away, and
    // between two dips makes a dip of the level. Dips at the ends are taken
    // at the finest scale only: a coarse one sees the end of any slope as a
    // dip there.
    dip_list found;
    for (std::size_t j = 0; j < curves.size(); ++j) {
        if (asked.is_stopped_after(curves[j].levels.size())) return {};
        const double scale = 4 * spacing * static_cast<double>(std::size_t{1} << j);
        const std::size_t finer = j < 2 ? 0 : j - 2;
        for (const peak p : peaks_find(curves[j], noise, false)) {
            found.best = std::max(found.best, p.both);
            if (p.both < least) continue;
            // The finest scale that sees a dip measures it; the coarser
            // ones that see it too (where their peak, or the peak the
            // finer curve shows, falls within its core) say how far it
            // stands out.
            const double centre = curves[j].centres[p.at];
            const auto same_as = [&found](double peak, const dip* measured) {
                return std::find_if(found.dips.begin(), found.dips.end(), [=](const dip& a) {
                    return (peak >= a.core_start && peak <= a.core_end) ||
                           (measured && a.peak >= measured->core_start &&
                            a.peak <= measured->core_end);
                });
            };
            auto same = same_as(centre, nullptr);
            if (same == found.dips.end()) {
                dip d = dip_measure(curves[finer], noise, centre, scale);
                if (d.rise_before == 0 || d.rise_after == 0) continue;
                d.scale = 4 * spacing * static_cast<double>(std::size_t{1} << finer);
                same = same_as(d.peak, &d);
                if (same == found.dips.end()) {
                    found.dips.push_back(d);
                    same = found.dips.end() - 1;
                }
            }
            same->significance = std::max(same->significance, p.both);
            same->one_sided = std::max(same->one_sided, p.one);
        }
        // The finest curve's first or last level is at an end of the night
        // only where the points reach it: where they thin out towards the
        // end, its levels stop short.
        const auto at_night_end = [&](const peak& p) {
            const double centre = curves[0].centres[p.at];
            return centre - t.front() <= 2 * scale || t.back() - centre <= 2 * scale;
        };
        if (j == 0)
            for (const peak p : peaks_find(curves[0], noise, true))
                if (p.one >= least && at_night_end(p) &&
                    (!found.at_end || p.one > found.at_end->one_sided)) {
                    found.at_end = dip_measure(curves[0], noise, curves[0].centres[p.at], 0);
                    found.at_end->scale = scale;
                }
    }
    std::sort(found.dips.begin(), found.dips.end(),
              [](const dip& a, const dip& b) { return a.peak < b.peak; });
    return found;
}

}  // namespace lumdat
