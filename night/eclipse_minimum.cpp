// The time of minimum light of an eclipse by the Kwee-van Woerden method,
// with the revised error of Deeg (2021, Galaxies 9, 1).
#include "eclipse_minimum.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "conversion_error.hpp"
#include "huge_page_allocator.hpp"

namespace lumdat {
namespace {

constexpr std::size_t points_min = 7;
constexpr std::ptrdiff_t pairs_min = 3;

[[noreturn]] void refuse(std::string text) {
    throw conversion_error({}, 0, failure_make(failure_kind::minimum_refused, std::move(text)));
}

// Arrays as long as the points: a million of them would otherwise cost
// thousands of page faults each.
using point_values = std::vector<double, huge_page_allocator<double>>;

// The points the method runs on: evenly spaced in time; the given ones
// where they already are, else resampled ones kept here.
struct even_points {
    std::span<const double> times;
    std::span<const double> values;
    bool resampled = false;
    point_values resampled_times, resampled_values;
};

// The median of `values`, which it reorders.
double median_of(point_values& values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1) return *middle;
    return (*middle + *std::max_element(values.begin(), middle)) / 2;
}

// The method folds by index, so it needs times near-equidistant; where the
// spacing strays by more than 1 % of its median, the points are linearly
// interpolated onto an even grid of that median from the first time on.
void even_points_make(std::span<const double> t, std::span<const double> x,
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
        return;
    }

    // The allowance keeps a last grid point that rounding puts a hair
    // beyond the last time; the limit refuses a grid that a few tight
    // points would make huge.
    const double count = std::floor((t.back() - t.front()) / step * (1 + 1e-9)) + 1;
    if (count > 100.0 * static_cast<double>(t.size()))
        refuse("the times are too uneven to resample onto an even grid");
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
}

// The sums of squares S at the fold positions about the guess `m`. Positions
// are counted in half indices: p stands for index p / 2.
struct folds {
    std::ptrdiff_t pairs = 0;   // Z
    std::ptrdiff_t first = 0;   // the first position
    std::vector<double> sums;   // S at each position
};

folds folds_make(std::span<const double> x, std::ptrdiff_t m, int foldings) {
    // Step 4 of the method: Z pairs reach from the outermost positions to
    // the ends of the points.
    const auto n = static_cast<std::ptrdiff_t>(x.size());
    const std::ptrdiff_t h = (foldings - 1) / 4;
    folds f;
    f.pairs = std::min(m - h, n - 1 - (m + h));
    if (f.pairs < pairs_min)
        refuse("too few pairs about the minimum: " +
               std::to_string(std::max<std::ptrdiff_t>(f.pairs, 0)) +
               ", at least 3 are needed: widen the range");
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

eclipse_minimum eclipse_minimum_find(std::span<const double> times,
                                     std::span<const double> magnitudes,
                                     const eclipse_minimum_settings& settings) {
    const int foldings = settings.foldings;
    if (times.size() != magnitudes.size())
        refuse("the times and the magnitudes differ in number: " +
               std::to_string(times.size()) + " and " +
               std::to_string(magnitudes.size()));
    if (foldings < 3 || foldings % 2 == 0)
        refuse("the foldings must be an odd number, 3 or more: " +
               std::to_string(foldings));
    if (settings.noise && !(std::isfinite(*settings.noise) && *settings.noise > 0))
        refuse("the noise of one point must be a positive number");
    const std::string too_few = "too few points for a minimum: ";
    if (times.size() < points_min)
        refuse(too_few + std::to_string(times.size()) + ", at least 7 are needed");
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (!std::isfinite(times[i]) || !std::isfinite(magnitudes[i]))
            refuse("point " + std::to_string(i + 1) + " is not a number");
        if (i > 0 && !(times[i] > times[i - 1]))
            refuse("the times do not rise at point " + std::to_string(i + 1));
    }
    const auto [lowest, highest] =
        std::minmax_element(magnitudes.begin(), magnitudes.end());
    if (*lowest == *highest)
        refuse("the light curve is flat: there is no minimum to time");

    even_points even;
    even_points_make(times, magnitudes, even);
    const std::span<const double> t = even.times;
    const std::span<const double> x = even.values;
    const auto n = static_cast<std::ptrdiff_t>(x.size());
    if (x.size() < points_min)
        refuse(too_few + std::to_string(x.size()) +
               " after resampling, at least 7 are needed");

    // Step 1: the faintest point is the first guess.
    const std::ptrdiff_t faintest_at = std::max_element(x.begin(), x.end()) - x.begin();
    if (faintest_at == 0 || faintest_at == n - 1)
        refuse("the minimum is not inside the points: widen the range");
    std::ptrdiff_t m = faintest_at;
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
        f = folds_make(x, m, foldings);
    }
    const std::ptrdiff_t smallest = smallest_at(f.sums);
    const std::string no_minimum =
        "the folds show no minimum: the curve is too flat or too noisy about "
        "its faintest point";
    if (smallest == 0 || smallest == foldings - 1) refuse(no_minimum);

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
    if (!(c2 > 0) || !std::isfinite(c1)) refuse(no_minimum);

    eclipse_minimum result;
    result.time = reference + (centre - step * c1 / (2 * c2));
    // A shallow parabola over noise can put its vertex anywhere; beyond the
    // points it times nothing.
    if (!(result.time >= t.front() && result.time <= t.back())) refuse(no_minimum);
    result.points = x.size();
    result.pairs = static_cast<std::size_t>(f.pairs);
    result.resampled = even.resampled;
    result.guess_shift = m - faintest_at;
    if (const auto e = kvw_error(c0, c1, c2, f.pairs)) result.original_error = *e * step;
    // Step 9: the revised error replaces c0 by what the noise alone leaves
    // at the best fold.
    result.noise_estimated = !settings.noise;
    result.noise = settings.noise
                       ? *settings.noise
                       : std::sqrt(f.sums[static_cast<std::size_t>(smallest)] /
                                   (2 * static_cast<double>(f.pairs - 1)));
    const double z1 = static_cast<double>(f.pairs - 1);
    const double revised_c0 = 2 * z1 * result.noise * result.noise + c1 * c1 / (4 * c2);
    result.error = kvw_error(revised_c0, c1, c2, f.pairs).value_or(0) * step;
    return result;
}

}  // namespace lumdat
