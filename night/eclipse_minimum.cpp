// The times of minimum light of a night's eclipses: a symmetric curve
// fitted to each dip, with an error checked against made-up nights, and
// beside it the Kwee-van Woerden time with the revised error of Deeg
// (2021, Galaxies 9, 1); or why a dip gives none.
#include "eclipse_minimum.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "conversion_error.hpp"
#include "dip_search.hpp"
#include "number_format.hpp"
#include "point_values.hpp"
#include "symmetric_fit.hpp"

namespace lumdat {
namespace {

constexpr std::size_t points_min = 7;
constexpr std::ptrdiff_t pairs_min = 3;
// How far a curve's residuals may stand above the noise, in their
// standard errors, before the curve is taken for not symmetric.
constexpr double misfit_most = 4;

minimum_refusal refusal_make(minimum_refusal_reason reason, double measured = 0,
                             double least = 0) {
    minimum_refusal refusal;
    refusal.reason = reason;
    refusal.measured = measured;
    refusal.least = least;
    return refusal;
}

// Why the points cannot be used at all, if they cannot: their numbers,
// values and order, and the settings.
std::optional<minimum_refusal> points_check(std::span<const double> times,
                                            std::span<const double> magnitudes,
                                            const eclipse_minimum_settings& settings) {
    using enum minimum_refusal_reason;
    if (times.size() != magnitudes.size())
        return refusal_make(sizes_differ, static_cast<double>(times.size()),
                            static_cast<double>(magnitudes.size()));
    if (settings.foldings < 3 || settings.foldings % 2 == 0)
        return refusal_make(foldings_bad, settings.foldings);
    if (settings.noise && !(std::isfinite(*settings.noise) && *settings.noise > 0))
        return refusal_make(noise_bad);
    if (times.size() < points_min)
        return refusal_make(points_too_few, static_cast<double>(times.size()), points_min);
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
    if (*lowest == *highest) return refusal_make(curve_flat);
    return std::nullopt;
}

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
        return refusal_make(minimum_refusal_reason::too_uneven);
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

// Kwee-van Woerden on points already checked.
std::variant<eclipse_minimum, minimum_refusal> kvw_find(std::span<const double> times,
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
            refusal_make(points_too_few, static_cast<double>(x.size()), points_min);
        refusal.resampled = true;
        return refusal;
    }

    // Step 1: the faintest point is the first guess.
    const std::ptrdiff_t faintest_at = std::max_element(x.begin(), x.end()) - x.begin();
    if (faintest_at == 0 || faintest_at == n - 1) return refusal_make(minimum_at_end);
    const auto too_few_pairs = [](std::ptrdiff_t pairs) {
        return refusal_make(pairs_too_few,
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
    if (smallest == 0 || smallest == foldings - 1) return refusal_make(folds_show_no_minimum);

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
    if (!(c2 > 0) || !std::isfinite(c1)) return refusal_make(folds_show_no_minimum);

    eclipse_minimum result;
    result.time = reference + (centre - step * c1 / (2 * c2));
    // A shallow parabola over noise can put its vertex anywhere; beyond the
    // fold positions it fitted it times nothing.
    const std::span<const double> kept = keep(times_of.folds);
    if (!(result.time >= reference + kept.front() && result.time <= reference + kept.back()))
        return refusal_make(vertex_outside_folds);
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

// Times one dip `d` of the points `t` (days from `start`) and `x`, with
// `noise` of one point (estimated unless the settings give it).
minimum_outcome dip_time(std::span<const double> times, std::span<const double> t,
                         std::span<const double> x, double start, const dip& d, double noise,
                         const eclipse_minimum_settings& settings) {
    using enum minimum_refusal_reason;
    const auto refused = [&d, start](minimum_refusal refusal) {
        refusal.time = start + d.peak;
        return refusal;
    };
    // Each branch comes back a share of the depth: a dip that the points
    // leave on its bottom or low on one branch cannot be folded.
    const double depth = std::max(d.rise_before, d.rise_after);
    const bool ingress_lower = d.rise_before < d.rise_after;
    const double share = std::min(d.rise_before, d.rise_after) / depth;
    if (share < branch_share_least) {
        minimum_refusal refusal = refusal_make(branch_shallow, share, branch_share_least);
        refusal.branch = ingress_lower ? minimum_branch::ingress : minimum_branch::egress;
        return refused(refusal);
    }
    // The curve is fitted over the dip as far as it has nine tenths of
    // its depth to come back on its wider side, but no farther than the
    // points on either side go before they are brightest: the fold needs
    // both sides, and a longer window would fit the level beside the
    // eclipse, which times nothing.
    const double half_width = std::min(std::max(d.reach_before, d.reach_after),
                                       std::min(d.extent_before, d.extent_after));
    const auto in_window = static_cast<std::size_t>(
        std::upper_bound(t.begin(), t.end(), d.peak + half_width) -
        std::lower_bound(t.begin(), t.end(), d.peak - half_width));
    if (in_window < symmetric_fit_points_least)
        return refused(refusal_make(dip_points_too_few, static_cast<double>(in_window),
                                    symmetric_fit_points_least));
    const std::optional<symmetric_fit> fit =
        symmetric_fit_make(t, x, d.peak, half_width, settings.noise, settings.noise_least);
    if (!fit || fit->middle < d.core_start || fit->middle > d.core_end)
        return refused(refusal_make(middle_outside_dip));

    // Residuals above the noise by more than chance: the dip is not
    // symmetric, or not the shape the curve can take. The noise estimated
    // from the whole night has its own error (about 1.1 / sqrt(n) of
    // itself, measured), which the allowance takes in.
    const std::size_t used = fit->end - fit->first;
    const double freedom = static_cast<double>(used - fit->terms.size() - 1);
    double spread = 2 / freedom;
    if (!settings.noise) spread += 4.84 / static_cast<double>(t.size());
    const double ratio_most = std::sqrt(1 + misfit_most * std::sqrt(spread));
    if (fit->scatter / noise > ratio_most)
        return refused(refusal_make(curve_not_symmetric, fit->scatter / noise, ratio_most));

    const std::size_t pairs = std::min(fit->before, fit->after);
    if (pairs < minimum_pairs_least) {
        minimum_refusal refusal =
            refusal_make(pairs_too_few, static_cast<double>(pairs), minimum_pairs_least);
        refusal.branch =
            fit->before < fit->after ? minimum_branch::ingress : minimum_branch::egress;
        return refused(refusal);
    }

    minimum_found found;
    found.time = start + fit->middle;
    found.error = fit->middle_error;
    found.noise =
        settings.noise ? *settings.noise : noise_at_least(fit->scatter, settings.noise_least);
    found.noise_estimated = !settings.noise;
    found.point_noise = noise;
    found.correlation = fit->correlation;
    found.terms = fit->terms.size();
    found.significance = d.significance;
    found.depth = depth;
    found.first_point = fit->first;
    found.end_point = fit->end;
    found.first = times[fit->first];
    found.last = times[fit->end - 1];
    found.before = fit->before;
    found.after = fit->after;
    found.pairs = pairs;
    found.kvw = kvw_find(times.subspan(fit->first, used), x.subspan(fit->first, used), settings);
    return found;
}

// A count, or a whole part of a figure: its whole number toward zero.
std::string count_text(double count) { return decimals_text(std::trunc(count), 0); }

both_words<std::string> branch_name(minimum_branch branch) {
    if (branch == minimum_branch::ingress) return {"ingress", "減光側"};
    return {"egress", "増光側"};
}

both_words<std::string> refusal_words(const minimum_refusal& r) {
    using enum minimum_refusal_reason;
    const std::string measured = count_text(r.measured), least = count_text(r.least);
    const both_words<std::string> branch = branch_name(r.branch);
    switch (r.reason) {
    case sizes_differ:
        return {"the times and the magnitudes differ in number: " + measured + " and " + least,
                "時刻と等級の数が違います: " + measured + " と " + least};
    case foldings_bad:
        return {"the foldings must be an odd number, 3 or more: " + measured,
                "折り返しの回数は 3 以上の奇数でなければなりません: " + measured};
    case noise_bad:
        return {"the noise of one point must be a positive number",
                "1 点のノイズは正の数でなければなりません"};
    case points_too_few:
        return {"too few points for a minimum: " + measured +
                    (r.resampled ? " after resampling" : "") + ", at least " + least +
                    " are needed",
                "極小を求めるには点が足りません: " + (r.resampled ? "補間後 " : std::string()) +
                    measured + " 点、" + least + " 点以上が必要です"};
    case not_a_number:
        return {"point " + std::to_string(r.point) + " is not a number",
                std::to_string(r.point) + " 番目の点が数値ではありません"};
    case times_not_rising:
        return {"the times do not rise at point " + std::to_string(r.point),
                std::to_string(r.point) + " 番目の点で時刻が増えていません"};
    case curve_flat:
        return {"the light curve is flat: there is no minimum to time",
                "光度曲線が平らで、求める極小がありません"};
    case too_uneven:
        return {"the times are too uneven to resample onto an even grid",
                "時刻の間隔が不揃いすぎて、等間隔に補間できません"};
    case minimum_at_end:
        return {"the minimum is not inside the points: widen the range",
                "極小が点の範囲の中にありません: 範囲を広げてください"};
    case dip_not_significant:
        return {"no dip stands out of the noise: the deepest rises " +
                    count_text(std::floor(r.measured)) +
                    " standard errors on its lower branch, at least " + least + " are needed",
                "ノイズから抜け出る減光がありません: 最も深いものでも標準誤差の " +
                    count_text(std::floor(r.measured)) + " 倍で、" + least + " 倍以上が必要です"};
    case branch_shallow: {
        const std::string share = count_text(std::floor(100 * r.measured));
        const std::string least_share = count_text(100 * r.least);
        return {"the " + branch.english + " comes back only " + share +
                    " % of the dip's depth, at least " + least_share +
                    " % is needed: widen the range",
                branch.japanese + "が減光の深さの " + share + " % しか戻っていません。" +
                    least_share + " % 以上が必要です: 範囲を広げてください"};
    }
    case pairs_too_few:
        if (r.branch == minimum_branch::none)
            return {"too few pairs about the minimum: " + measured + ", at least " + least +
                        " are needed: widen the range",
                    "極小をはさむ点の対が足りません: " + measured + " 対、" + least +
                        " 対以上が必要です: 範囲を広げてください"};
        return {"too few pairs about the minimum: " + measured + " points on the " +
                    branch.english + ", at least " + least + " are needed: widen the range",
                "極小をはさむ点の対が足りません: " + branch.japanese + "に " + measured + " 点、" +
                    least + " 点以上が必要です: 範囲を広げてください"};
    case curve_not_symmetric: {
        const std::string above = count_text(std::ceil(100 * (r.measured - 1)));
        const std::string expected = count_text(std::floor(100 * (r.least - 1)));
        return {"the dip is not symmetric: a symmetric curve leaves residuals " + above +
                    " % above the noise, at most " + expected + " % is expected",
                "減光が対称ではありません: 対称な曲線の残差がノイズより " + above +
                    " % 大きく、見込みは " + expected + " % までです"};
    }
    case dip_points_too_few:
        return {"too few points in the dip: " + measured + ", at least " + least +
                    " are needed",
                "減光中の点が足りません: " + measured + " 点、" + least + " 点以上が必要です"};
    case middle_outside_dip:
        return {"the symmetric curve's middle does not settle inside the dip: the dip is too "
                "noisy or too unevenly covered",
                "対称な曲線の中心が減光の中に定まりません: ノイズが大きすぎるか、点の分布が偏りすぎています"};
    case vertex_outside_folds:
        return {"the folds' parabola has its vertex outside them: the curve is too noisy about "
                "its faintest point",
                "折り返しの放物線の頂点が範囲の外にあります: 最も暗い点のまわりでノイズが大きすぎます"};
    case range_empty:
        return {"no exposure lies in the range asked for", "指定した範囲に露出がありません"};
    case time_repeated:
        return {"two exposures share a mid-exposure time", "2 枚の露出の露出中央時刻が同じです"};
    case folds_show_no_minimum:
        return {"the folds show no minimum: the curve is too flat or too noisy about its "
                "faintest point",
                "折り返しに極小が見えません: 最も暗い点のまわりで曲線が平らすぎるか、ノイズが大きすぎます"};
    }
    return {};
}

}  // namespace

double dip_significance_least(std::size_t points) {
    double least = 7;
    for (std::size_t most = 100000; points > most && most <= SIZE_MAX / 10; most *= 10) ++least;
    return least;
}

std::vector<minimum_outcome> eclipse_minima_find(std::span<const double> times,
                                                 std::span<const double> magnitudes,
                                                 const eclipse_minimum_settings& settings,
                                                 run_stop* stop) {
    using enum minimum_refusal_reason;
    run_stop never;
    run_stop& asked = stop ? *stop : never;
    asked.stage_enter(run_stage::dips);
    if (asked.is_stopped_now()) return {};
    if (auto refusal = points_check(times, magnitudes, settings)) return {*refusal};
    // Times from the first, for precision; the difference of two dates
    // this close is exact.
    const double start = times.front();
    point_values t(times.size());
    for (std::size_t i = 0; i < times.size(); ++i) t[i] = times[i] - start;
    const double noise =
        settings.noise ? *settings.noise
                       : noise_at_least(point_noise_estimate(t, magnitudes), settings.noise_least);
    const double least = dip_significance_least(times.size());
    if (asked.is_stopped_after(times.size())) return {};
    const dip_list list = dips_find(t, magnitudes, noise, least, &asked);
    if (asked.is_stopped()) return {};
    if (list.dips.empty()) {
        if (list.at_end) {
            minimum_refusal refusal = refusal_make(minimum_at_end);
            refusal.time = start + list.at_end->peak;
            return {refusal};
        }
        return {refusal_make(dip_not_significant, list.best, least)};
    }
    std::vector<minimum_outcome> outcomes;
    asked.stage_enter(run_stage::fits);
    for (const dip& d : list.dips) {
        if (asked.is_stopped_now()) return outcomes;
        outcomes.push_back(dip_time(times, t, magnitudes, start, d, noise, settings));
    }
    // A night that ends (or starts) in a further eclipse says so.
    if (list.at_end && std::none_of(list.dips.begin(), list.dips.end(), [&list](const dip& d) {
            return list.at_end->peak >= d.core_start && list.at_end->peak <= d.core_end;
        })) {
        minimum_refusal refusal = refusal_make(minimum_at_end);
        refusal.time = start + list.at_end->peak;
        const bool first = list.at_end->peak < list.dips.front().peak;
        outcomes.insert(first ? outcomes.begin() : outcomes.end(), refusal);
    }
    return outcomes;
}

std::vector<std::pair<double, double>> minimum_fold_make(std::span<const double> times,
                                                         std::span<const double> magnitudes,
                                                         const minimum_found& found) {
    std::vector<std::pair<double, double>> folded;
    for (std::size_t i = found.first_point; i < found.end_point && i < times.size(); ++i)
        folded.emplace_back(2 * found.time - times[i], magnitudes[i]);
    std::reverse(folded.begin(), folded.end());
    return folded;
}

std::string minimum_refusal_text(const minimum_refusal& refusal, words_language language) {
    return refusal_words(refusal).in(language);
}

std::variant<eclipse_minimum, minimum_refusal> kvw_minimum_find(
    std::span<const double> times, std::span<const double> magnitudes,
    const eclipse_minimum_settings& settings) {
    if (auto refusal = points_check(times, magnitudes, settings)) return *refusal;
    return kvw_find(times, magnitudes, settings);
}

eclipse_minimum eclipse_minimum_find(std::span<const double> times,
                                     std::span<const double> magnitudes,
                                     const eclipse_minimum_settings& settings) {
    auto found = kvw_minimum_find(times, magnitudes, settings);
    if (auto* refusal = std::get_if<minimum_refusal>(&found))
        throw conversion_error(
            {}, 0, failure_make(failure_kind::minimum_refused, minimum_refusal_text(*refusal)));
    return std::get<eclipse_minimum>(found);
}

}  // namespace lumdat
