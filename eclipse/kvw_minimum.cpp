// The time of minimum light by Kwee and van Woerden (1956), with the
// revised error of Deeg (2021, Galaxies 9, 1): the points folded about
// trial times, a parabola through the sums of squares of the folds.
#include "eclipse/kvw_minimum.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "eclipse/point_values.hpp"
#include "eclipse/symmetric_fit.hpp"

namespace lumdat {
namespace {

constexpr std::size_t points_min = 7;
constexpr std::ptrdiff_t pairs_min = 3;
// The points Kwee-van Woerden runs on: evenly spaced in time; the given
// ones where they already are, else resampled ones kept here.
struct even_points {
    std::span<const double> times;
    std::span<const double> values;
    bool resampled = false;
    point_values resampled_times, resampled_values;
};

// The method folds by index, so it needs times near-equidistant; where the
// spacing strays by more than 1 % of its median, the points are linearly
// interpolated onto an even grid of that median from the first time on.
std::optional<minimum_refusal> even_points_make(std::span<const double> t,
                                                std::span<const double> x,
                                                even_points& even) {
    point_values steps(t.size() - 1);
    for (std::size_t i = 0; i + 1 < t.size(); ++i) steps[i] = t[i + 1] - t[i];
    const double step = median_of(steps);
    const bool is_even = std::all_of(steps.begin(), steps.end(), [step](double d) {
        return std::abs(d - step) <= 0.01 * step;
    });
    if (is_even) {
        even.times = t;
        even.values = x;
        return std::nullopt;
    }

    // The allowance keeps a last grid point that rounding puts a hair
    // beyond the last time; the limit refuses a grid that a few tight
    // points would make huge.
    const double count = std::floor((t.back() - t.front()) / step * (1 + 1e-9)) + 1;
    if (count > 100.0 * static_cast<double>(t.size()))
        return minimum_refusal_make(minimum_refusal_reason::too_uneven);
    even.resampled = true;
    even.resampled_times.reserve(static_cast<std::size_t>(count));
    even.resampled_values.reserve(static_cast<std::size_t>(count));
    std::size_t j = 0;
    for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k) {
        const double at = t.front() + static_cast<double>(k) * step;
        while (j + 2 < t.size() && t[j + 1] < at) ++j;
        const double share = (at - t[j]) / (t[j + 1] - t[j]);
        even.resampled_times.push_back(at);
        even.resampled_values.push_back(x[j] + share * (x[j + 1] - x[j]));
    }
    even.times = even.resampled_times;
    even.values = even.resampled_values;
    return std::nullopt;
}

// The sums of squares S at the fold positions about the guess `m`. Positions
// are counted in half indices: p stands for index p / 2.
struct folds {
    std::ptrdiff_t pairs = 0;   // Z
    std::ptrdiff_t first = 0;   // the first position
    std::vector<double> sums;   // S at each position
};

// Step 4 of the method: Z pairs reach from the outermost positions to the
// ends of the points.
std::ptrdiff_t pairs_about(std::size_t count, std::ptrdiff_t m, int foldings) {
    const auto n = static_cast<std::ptrdiff_t>(count);
    const std::ptrdiff_t h = (foldings - 1) / 4;
    return std::min(m - h, n - 1 - (m + h));
}

folds folds_make(std::span<const double> x, std::ptrdiff_t m, int foldings) {
    folds f;
    f.pairs = pairs_about(x.size(), m, foldings);
    // Step 3: the positions m - (F-1)/4 + k/2.
    f.first = 2 * m - (foldings - 1) / 2;
    for (std::ptrdiff_t p = f.first; p < f.first + foldings; ++p) {
        // A whole position folds x[p/2 - i] onto x[p/2 + i]; a half
        // position j + 1/2 folds x[j + 1 - i] onto x[j + i]. Both are
        // x[(p + 1)/2 - i] and x[p/2 + i].
        double sum = 0;
        for (std::ptrdiff_t i = 1; i <= f.pairs; ++i) {
            const double d = x[static_cast<std::size_t>((p + 1) / 2 - i)] -
                             x[static_cast<std::size_t>(p / 2 + i)];
            sum += d * d;
        }
        f.sums.push_back(sum);
    }
    return f;
}

std::ptrdiff_t smallest_at(const std::vector<double>& sums) {
    return std::min_element(sums.begin(), sums.end()) - sums.begin();
}

// Step 5 of the method: the times of the fold positions (from
// `reference`) on a straight line through the times of the whole indices
// they span, and the line's step per index.
struct fold_times {
    std::vector<double> folds;
    double step = 0;
};

fold_times fold_times_make(std::span<const double> t, const folds& f, int foldings,
                           double reference) {
    const std::ptrdiff_t last = f.first + foldings - 1;
    const std::ptrdiff_t low = f.first / 2, high = (last + 1) / 2;
    const double count = static_cast<double>(high - low + 1);
    double index_mean = 0, time_mean = 0;
    for (std::ptrdiff_t i = low; i <= high; ++i) {
        index_mean += static_cast<double>(i) / count;
        time_mean += (t[static_cast<std::size_t>(i)] - reference) / count;
    }
    double across = 0, square = 0;
    for (std::ptrdiff_t i = low; i <= high; ++i) {
        const double di = static_cast<double>(i) - index_mean;
        across += di * (t[static_cast<std::size_t>(i)] - reference - time_mean);
        square += di * di;
    }
    fold_times times;
    times.step = across / square;
    for (std::ptrdiff_t p = f.first; p <= last; ++p)
        times.folds.push_back(time_mean +
                              times.step * (static_cast<double>(p) / 2 - index_mean));
    return times;
}

// The least-squares parabola s = c0 + c1 u + c2 u^2 (step 7 of the method).
struct parabola {
    double c0 = 0, c1 = 0, c2 = 0;
};

parabola parabola_fit(std::span<const double> u, std::span<const double> s) {
    double a[5] = {}, r[3] = {};  // sums of u^k and of s u^k
    for (std::size_t k = 0; k < u.size(); ++k) {
        double power = 1;
        for (int e = 0; e < 5; ++e, power *= u[k]) {
            a[e] += power;
            if (e < 3) r[e] += s[k] * power;
        }
    }
    // Cramer's rule on the 3 x 3 normal equations.
    const auto det = [](double a1, double b1, double c1, double a2, double b2,
                        double c2, double a3, double b3, double c3) {
        return a1 * (b2 * c3 - c2 * b3) - b1 * (a2 * c3 - c2 * a3) +
               c1 * (a2 * b3 - b2 * a3);
    };
    const double d = det(a[0], a[1], a[2], a[1], a[2], a[3], a[2], a[3], a[4]);
    return {det(r[0], a[1], a[2], r[1], a[2], a[3], r[2], a[3], a[4]) / d,
            det(a[0], r[0], a[2], a[1], r[1], a[3], a[2], r[2], a[4]) / d,
            det(a[0], a[1], r[0], a[1], a[2], r[1], a[2], a[3], r[2]) / d};
}

// Kwee and van Woerden's error of a parabola c0 + c1 u + c2 u^2 (step 8 of
// the method); none where the quantity under the root is negative.
std::optional<double> kvw_error(double c0, double c1, double c2, std::ptrdiff_t pairs) {
    const double q = (4 * c2 * c0 - c1 * c1) /
                     (4 * c2 * c2 * static_cast<double>(pairs - 1));
    if (!(q >= 0)) return std::nullopt;
    return std::sqrt(q);
}

}  // namespace

std::optional<minimum_refusal> minimum_points_check(std::span<const double> times,
                                                    std::span<const double> magnitudes,
                                                    const eclipse_minimum_settings& settings) {
    using enum minimum_refusal_reason;
    if (times.size() != magnitudes.size())
        return minimum_refusal_make(sizes_differ, static_cast<double>(times.size()),
                            static_cast<double>(magnitudes.size()));
    if (settings.foldings < 3 || settings.foldings % 2 == 0)
        return minimum_refusal_make(foldings_bad, settings.foldings);
    if (settings.noise && !(std::isfinite(*settings.noise) && *settings.noise > 0))
        return minimum_refusal_make(noise_bad);
    if (times.size() < points_min)
        return minimum_refusal_make(points_too_few, static_cast<double>(times.size()), points_min);
    for (std::size_t i = 0; i < times.size(); ++i) {
        minimum_refusal refusal;
        refusal.point = i + 1;
        if (!std::isfinite(times[i]) || !std::isfinite(magnitudes[i])) {
            refusal.reason = not_a_number;
            return refusal;
        }
        if (i > 0 && !(times[i] > times[i - 1])) {
            refusal.reason = times_not_rising;
            return refusal;
        }
    }
    const auto [lowest, highest] = std::minmax_element(magnitudes.begin(), magnitudes.end());
    if (*lowest == *highest) return minimum_refusal_make(curve_flat);
    return std::nullopt;
}

std::variant<eclipse_minimum, minimum_refusal> kvw_minimum_find_checked(std::span<const double> times,
                                                        std::span<const double> magnitudes,
                                                        const eclipse_minimum_settings& settings) {
    using enum minimum_refusal_reason;
    const int foldings = settings.foldings;
    even_points even;
    if (auto refusal = even_points_make(times, magnitudes, even)) return *refusal;
    const std::span<const double> t = even.times;
    const std::span<const double> x = even.values;
    const auto n = static_cast<std::ptrdiff_t>(x.size());
    if (x.size() < points_min) {
        minimum_refusal refusal =
            minimum_refusal_make(points_too_few, static_cast<double>(x.size()), points_min);
        refusal.resampled = true;
        return refusal;
    }

    // Step 1: the faintest point is the first guess.
    const std::ptrdiff_t faintest_at = std::max_element(x.begin(), x.end()) - x.begin();
    if (faintest_at == 0 || faintest_at == n - 1) return minimum_refusal_make(minimum_at_end);
    const auto too_few_pairs = [](std::ptrdiff_t pairs) {
        return minimum_refusal_make(pairs_too_few,
                            static_cast<double>(std::max<std::ptrdiff_t>(pairs, 0)), pairs_min);
    };
    std::ptrdiff_t m = faintest_at;
    if (const std::ptrdiff_t pairs = pairs_about(x.size(), m, foldings); pairs < pairs_min)
        return too_few_pairs(pairs);
    folds f = folds_make(x, m, foldings);
    // Our addition: while the smallest S lies at an end of the folds, the
    // minimum lies beyond them, so the guess moves that way. A guess that
    // turns back would only swing between two indices (each move is decided
    // by the index alone), so the first turn ends the moves, refused below.
    for (std::ptrdiff_t way = 0;;) {
        const std::ptrdiff_t s = smallest_at(f.sums);
        if (s != 0 && s != foldings - 1) break;
        const std::ptrdiff_t next_way = s == 0 ? -1 : 1;
        if (next_way == -way) break;
        way = next_way;
        m += way;
        if (const std::ptrdiff_t pairs = pairs_about(x.size(), m, foldings); pairs < pairs_min)
            return too_few_pairs(pairs);
        f = folds_make(x, m, foldings);
    }
    const std::ptrdiff_t smallest = smallest_at(f.sums);
    if (smallest == 0 || smallest == foldings - 1) return minimum_refusal_make(folds_show_no_minimum);

    // Step 2 takes times from t0 for precision; they are taken from t[m].
    const double reference = t[static_cast<std::size_t>(m)];
    const fold_times times_of = fold_times_make(t, f, foldings, reference);

    // Step 6: keep the S values balanced about the smallest.
    std::ptrdiff_t keep_first = 0, keep_end = foldings;
    if (foldings >= 5) {
        const std::ptrdiff_t left = smallest, right = foldings - 1 - smallest;
        if (left >= right + 2) keep_first = left - (right + 1);
        if (right >= left + 2) keep_end = foldings - (right - (left + 1));
    }

    // Step 7, fitted in u = (time - centre) / step so that the normal
    // equations stay well conditioned: then T = centre - step c1 / (2 c2),
    // and as the quantity under the error's root only changes by step^2,
    // the error is step times the error in u.
    const auto keep = [keep_first, keep_end](const std::vector<double>& all) {
        return std::span(all).subspan(static_cast<std::size_t>(keep_first),
                                      static_cast<std::size_t>(keep_end - keep_first));
    };
    double centre = 0;
    for (double time : keep(times_of.folds)) centre += time;
    centre /= static_cast<double>(keep_end - keep_first);
    const double step = times_of.step;
    std::vector<double> u;
    for (double time : keep(times_of.folds)) u.push_back((time - centre) / step);
    const auto [c0, c1, c2] = parabola_fit(u, keep(f.sums));
    if (!(c2 > 0) || !std::isfinite(c1)) return minimum_refusal_make(folds_show_no_minimum);

    eclipse_minimum result;
    result.time = reference + (centre - step * c1 / (2 * c2));
    // A shallow parabola over noise can put its vertex anywhere; beyond the
    // fold positions it fitted it times nothing.
    const std::span<const double> kept = keep(times_of.folds);
    if (!(result.time >= reference + kept.front() && result.time <= reference + kept.back()))
        return minimum_refusal_make(vertex_outside_folds);
    result.points = x.size();
    result.pairs = static_cast<std::size_t>(f.pairs);
    result.foldings = foldings;
    result.resampled = even.resampled;
    result.guess_shift = m - faintest_at;
    if (const auto e = kvw_error(c0, c1, c2, f.pairs)) result.original_error = *e * step;
    // Step 9: the revised error replaces c0 by what the noise alone leaves
    // at the best fold.
    result.noise_estimated = !settings.noise;
    result.noise = settings.noise
                       ? *settings.noise
                       : noise_at_least(std::sqrt(f.sums[static_cast<std::size_t>(smallest)] /
                                                  (2 * static_cast<double>(f.pairs - 1))),
                                        settings.noise_least);
    const double z1 = static_cast<double>(f.pairs - 1);
    const double revised_c0 = 2 * z1 * result.noise * result.noise + c1 * c1 / (4 * c2);
    result.error = kvw_error(revised_c0, c1, c2, f.pairs).value_or(0) * step;
    return result;
}
std::variant<eclipse_minimum, minimum_refusal> kvw_minimum_find(
    std::span<const double> times, std::span<const double> magnitudes,
    const eclipse_minimum_settings& settings) {
    if (auto refusal = minimum_points_check(times, magnitudes, settings)) return *refusal;
    return kvw_minimum_find_checked(times, magnitudes, settings);
}
}  // namespace lumdat
