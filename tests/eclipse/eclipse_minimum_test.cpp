// Tests of the times of minimum: Kwee-van Woerden (the published CM Dra
// minima, its refusals, resampling and the moving first guess), and the
// symmetric fit (several minima in a night, the refusals of what is no
// minimum, the points used as they are, the folded points, the words).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <numbers>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "eclipse/eclipse_minimum.hpp"

namespace lumdat {
namespace {

// The Kwee-van Woerden time of the points; a refusal fails the test.
eclipse_minimum kvw_time(std::span<const double> times, std::span<const double> magnitudes,
                         const eclipse_minimum_settings& settings = {}) {
    auto found = kvw_minimum_find(times, magnitudes, settings);
    if (const auto* refusal = std::get_if<minimum_refusal>(&found)) {
        ADD_FAILURE() << "refused: " << minimum_refusal_text(*refusal);
        return {};
    }
    return std::get<eclipse_minimum>(found);
}

struct curve {
    std::vector<double> times;
    std::vector<double> magnitudes;
};

// Reads a light curve of "time flux" lines ('#' starts a comment), with the
// flux negated so that fainter is larger, as the method takes it.
curve curve_read(const std::string& name) {
    std::ifstream in(std::string(LUMDAT_SOURCE_DIR) + "/tests/data/kvw/" + name);
    curve c;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find('#') != std::string::npos) continue;
        std::istringstream fields(line);
        double time = 0, flux = 0;
        if (fields >> time >> flux) {
            c.times.push_back(time);
            c.magnitudes.push_back(-flux);
        }
    }
    return c;
}

std::string fixed7(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.7f", value);
    return text;
}

// An eclipse 0.8 mag deep with its minimum at `middle`: the model of the
// made-up curves.
double eclipse_model(double t, double middle, double half_width) {
    const double c = std::cosh((t - middle) / half_width);
    return 0.8 / (c * c);
}

// The same eclipse with a flat floor of `floor` days, as in a total
// eclipse, where the faintest point is chosen by the noise alone.
double total_eclipse_model(double t, double middle, double half_width, double floor) {
    const double outside = std::max(std::abs(t - middle) - floor / 2, 0.0);
    return eclipse_model(outside, 0, half_width);
}

// Gaussian noise of deviation `sigma` from a generator started at `start`:
// Box-Muller over mt19937, whose sequence the standard fixes, so every
// library gives it.
std::vector<double> noise_make(std::size_t count, double sigma, std::uint32_t start) {
    std::mt19937 bits(start);
    const auto uniform = [&bits] { return (bits() + 0.5) / 4294967296.0; };
    std::vector<double> noise;
    while (noise.size() < count) {
        const double r = std::sqrt(-2 * std::log(uniform())), a = 2 * std::numbers::pi * uniform();
        noise.push_back(sigma * r * std::cos(a));
        noise.push_back(sigma * r * std::sin(a));
    }
    noise.resize(count);
    return noise;
}

TEST(EclipseMinimum, ReproducesDeeg2021ForCmDra) {
    // Deeg (2021), Galaxies 9, 1, Table 1: five foldings, the faintest point
    // as the first guess, the noise of one point 0.00138.
    const struct {
        const char* file;
        const char* minimum;
        const char* error;
        const char* original_error;  // nullptr: undefined
    } cases[] = {
        {"CMDra7024.lc", "58739.9291169", "0.0000125", nullptr},
        {"CMDra7023.lc", "58738.6607358", "0.0000191", "0.0000662"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const curve points = curve_read(c.file);
        ASSERT_GE(points.times.size(), 20u);
        const eclipse_minimum found =
            kvw_time(points.times, points.magnitudes, {5, 0.00138});
        EXPECT_EQ(fixed7(found.time), c.minimum);
        EXPECT_EQ(fixed7(found.error), c.error);
        if (c.original_error) {
            ASSERT_TRUE(found.original_error);
            EXPECT_EQ(fixed7(*found.original_error), c.original_error);
        } else {
            EXPECT_FALSE(found.original_error);
        }
        EXPECT_FALSE(found.resampled);
        EXPECT_EQ(found.guess_shift, 0);
        EXPECT_FALSE(found.noise_estimated);
        EXPECT_EQ(found.points, points.times.size());
    }
}

TEST(EclipseMinimum, RefusesPointsThatGiveNoMinimum) {
    // An eclipse at 2460000.5 sampled every 0.002 day from `first` on.
    const auto sampled = [](int count, double first) {
        curve c;
        for (int i = 0; i < count; ++i) {
            c.times.push_back(2460000.5 + first + 0.002 * i);
            c.magnitudes.push_back(eclipse_model(c.times.back(), 2460000.5, 0.01));
        }
        return c;
    };
    const auto changed = [](curve c, const std::function<void(curve&)>& change) {
        change(c);
        return c;
    };
    const curve good = sampled(21, -0.02);
    const struct {
        const char* name;
        curve points;
        eclipse_minimum_settings settings;
        const char* message;
    } cases[] = {
        {"six points", sampled(6, -0.005), {},
         "too few points for a minimum: 6, at least 7 are needed"},
        {"faintest first", sampled(21, 0.0), {},
         "the minimum is not inside the points: widen the range"},
        {"faintest last", sampled(21, -0.04), {},
         "the minimum is not inside the points: widen the range"},
        {"flat", changed(good, [](curve& c) { c.magnitudes.assign(21, 12.5); }), {},
         "the light curve is flat: there is no minimum to time"},
        {"faintest at the third point", sampled(21, -0.004), {},
         "too few pairs about the minimum: 1, at least 3 are needed: widen the range"},
        // Flicker from point to point: the half positions fold odd onto
        // even points and their S stand high between the whole ones, so
        // the parabola opens downwards.
        {"flicker at the sampling rate", changed(good, [](curve& c) {
             for (std::size_t i = 0; i < 21; ++i) c.magnitudes[i] = i % 2;
             c.magnitudes[10] = 2;
         }), {}, "the folds show no minimum: the curve is too flat or too noisy "
                 "about its faintest point"},
        // Scatter about a lone faint point: the S values barely curve and
        // the parabola's vertex falls days beyond the folds.
        {"scatter with a vertex beyond the folds", changed(sampled(9, -0.008), [](curve& c) {
             c.magnitudes = {0, 0, 0, 0, 3, 0, 2, 1, 2};
         }), {}, "the folds' parabola has its vertex outside them: the curve is too noisy "
                 "about its faintest point"},
        {"time repeated", changed(good, [](curve& c) { c.times[7] = c.times[6]; }), {},
         "the times do not rise at point 8"},
        {"not a number", changed(good, [](curve& c) { c.magnitudes[3] = NAN; }), {},
         "point 4 is not a number"},
        {"even foldings", good, {4, std::nullopt},
         "the foldings must be an odd number, 3 or more: 4"},
        {"no noise", good, {5, 0.0}, "the noise of one point must be a positive number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = kvw_minimum_find(c.points.times, c.points.magnitudes, c.settings);
        const auto* refusal = std::get_if<minimum_refusal>(&found);
        ASSERT_NE(refusal, nullptr) << "no refusal";
        EXPECT_EQ(minimum_refusal_text(*refusal), c.message);
    }
}

TEST(EclipseMinimum, ResamplesUnevenTimesOntoAnEvenGrid) {
    // A model eclipse sampled every 0.002 day, each time moved by up to a
    // fifth of the spacing. Linear interpolation onto the even grid errs by
    // at most spacing^2 / 8 times the curvature, about 0.002 mag at the
    // bottom and the same on both sides, so the minimum should come within a
    // hundredth of the spacing (0.00002 d; it comes within a thousandth).
    // Read as if even, the moved times put it off by 0.065 of the spacing.
    const double middle = 2460000.5 + 0.00073, spacing = 0.002;
    curve c;
    for (int i = -25; i <= 25; ++i) {
        c.times.push_back(2460000.5 + spacing * (i + 0.2 * std::sin(1.7 * i)));
        c.magnitudes.push_back(eclipse_model(c.times.back(), middle, 0.012));
    }
    const eclipse_minimum found = kvw_time(c.times, c.magnitudes);
    EXPECT_TRUE(found.resampled);
    EXPECT_NEAR(found.time, middle, 0.01 * spacing);
    // The grid of the median spacing over the same span.
    EXPECT_NEAR(static_cast<double>(found.points), 51, 1);
}

TEST(EclipseMinimum, FirstGuessMovesWhenTheFaintestPointIsOffTheMiddle) {
    // A total eclipse with a floor of 15 exposures and noise of 0.01 mag: the
    // faintest point falls several exposures off the middle. Folded there,
    // the smallest S lies at an end of the folds and the parabola would
    // reach beyond them; the guess has to move to the middle.
    const double middle = 2460000.5 + 0.0004, spacing = 0.001, sigma = 0.01;
    const std::vector<double> noise = noise_make(81, sigma, 7);
    curve c;
    for (int i = 0; i <= 80; ++i) {
        c.times.push_back(2460000.5 + spacing * (i - 40));
        c.magnitudes.push_back(
            total_eclipse_model(c.times.back(), middle, 0.006, 15 * spacing) +
            noise[static_cast<std::size_t>(i)]);
    }
    const eclipse_minimum given = kvw_time(c.times, c.magnitudes, {5, sigma});
    EXPECT_GE(std::abs(given.guess_shift), 3);
    EXPECT_EQ(given.pairs, 38u);
    EXPECT_FALSE(given.resampled);
    // The revised error should be honest: the true middle within three.
    EXPECT_NEAR(given.time, middle, 3 * given.error);
    EXPECT_LT(given.error, 0.2 * spacing);

    // Not given, the noise comes from the best fold's pairs: a difference
    // of two points has variance 2 sigma^2, so S / (2 (Z - 1)) estimates
    // sigma^2 with Z - 1 = 37 degrees of freedom, about 12 % in sigma.
    const eclipse_minimum estimated = kvw_time(c.times, c.magnitudes);
    EXPECT_TRUE(estimated.noise_estimated);
    EXPECT_NEAR(estimated.noise, sigma, 0.35 * sigma);
    EXPECT_EQ(estimated.time, given.time);
    // The revised error grows with the noise as a whole.
    EXPECT_NEAR(estimated.error / given.error, estimated.noise / sigma, 1e-9);
}

// A made-up night: eclipses of eclipse_model (0.8 mag deep, each at its
// middle with its half width) on a level of 12 mag, from `first` to `last`
// (days after 2460000.5) every `spacing` days, with noise `sigma`; with
// `jitter`, each time moved by up to that share of the spacing.
struct eclipse {
    double middle, half_width;
};
curve night_make(const std::vector<eclipse>& eclipses, double first, double last,
                 double spacing, double sigma, std::uint32_t start, double jitter = 0) {
    const auto count = static_cast<std::size_t>((last - first) / spacing) + 1;
    const std::vector<double> noise = noise_make(count, sigma, start);
    const std::vector<double> moves = noise_make(count, 1, start + 1);
    curve c;
    for (std::size_t i = 0; i < count; ++i) {
        const double move = jitter * spacing * std::clamp(moves[i] / 3, -1.0, 1.0);
        const double t = first + spacing * static_cast<double>(i) + move;
        double magnitude = 12 + noise[i];
        for (const eclipse& e : eclipses) magnitude += eclipse_model(t, e.middle, e.half_width);
        c.times.push_back(2460000.5 + t);
        c.magnitudes.push_back(magnitude);
    }
    return c;
}

TEST(EclipseMinima, TimesEachEclipseOfAShortPeriodNight) {
    // Two eclipses 0.15 day apart, and a third that the night ends on: two
    // times, in time order, each within 4 of its errors of the truth, and
    // the third refused.
    const curve c = night_make({{0.10, 0.012}, {0.25, 0.012}, {0.40, 0.012}}, 0, 0.401, 0.0007,
                               0.01, 11);
    const std::vector<minimum_outcome> minima = eclipse_minima_find(c.times, c.magnitudes);
    ASSERT_EQ(minima.size(), 3u);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const auto* found = std::get_if<minimum_found>(&minima[static_cast<std::size_t>(k)]);
        ASSERT_TRUE(found);
        const double truth = 2460000.5 + 0.10 + 0.15 * k;
        EXPECT_LT(std::abs(found->time - truth), 4 * found->error);
        // The points used lie about it and come from this eclipse alone.
        EXPECT_LT(found->first, truth);
        EXPECT_GT(found->last, truth);
        EXPECT_GT(found->first, truth - 0.075);
        EXPECT_LT(found->last, truth + 0.075);
        EXPECT_GE(found->pairs, minimum_pairs_least);
        EXPECT_GE(found->significance, dip_significance_least(c.times.size()));
        EXPECT_TRUE(std::holds_alternative<eclipse_minimum>(found->kvw));
    }
    const auto* refused = std::get_if<minimum_refusal>(&minima[2]);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->reason, minimum_refusal_reason::minimum_at_end);
    ASSERT_TRUE(refused->time);
    EXPECT_NEAR(*refused->time, 2460000.5 + 0.40, 0.003);
}

TEST(EclipseMinima, RefusesWhatIsNoMinimum) {
    using enum minimum_refusal_reason;
    const struct {
        const char* name;
        curve points;
        minimum_refusal_reason reason;
        minimum_branch branch;
    } cases[] = {
        {"pure noise", night_make({}, 0, 0.2, 0.0007, 0.01, 21), dip_not_significant,
         minimum_branch::none},
        // A dip 0.1 mag deep in noise of 0.05 mag, 60 points across: it stands
        // about 5 standard errors on each side.
        {"a shallow dip in much noise", [] {
             curve c = night_make({}, 0, 0.2, 0.0014, 0.05, 22);
             for (std::size_t i = 0; i < c.times.size(); ++i)
                 c.magnitudes[i] += eclipse_model(c.times[i], 2460000.6, 0.02) / 8;
             return c;
         }(), dip_not_significant, minimum_branch::none},
        {"the night ends on the ingress", night_make({{0.2, 0.012}}, 0, 0.19, 0.0007, 0.01, 23),
         minimum_at_end, minimum_branch::none},
        {"the night starts on the egress", night_make({{0.0, 0.012}}, 0.01, 0.2, 0.0007, 0.01, 24),
         minimum_at_end, minimum_branch::none},
        // Back by a tenth of the depth when the night ends.
        {"the egress barely begun", night_make({{0.2, 0.012}}, 0, 0.204, 0.0007, 0.002, 25),
         branch_shallow, minimum_branch::egress},
        // A cloud over most of the ingress leaves 4 points of it where the
        // curve is fitted.
        {"a cloud on the ingress", [] {
             curve c = night_make({{0.1, 0.012}}, 0, 0.2, 0.0007, 0.003, 26);
             curve kept;
             for (std::size_t i = 0; i < c.times.size(); ++i)
                 if (c.times[i] < 2460000.576 || c.times[i] > 2460000.5985) {
                     kept.times.push_back(c.times[i]);
                     kept.magnitudes.push_back(c.magnitudes[i]);
                 }
             return kept;
         }(), pairs_too_few, minimum_branch::ingress},
        // Twice as fast in as out.
        {"a dip that is not symmetric", [] {
             curve c = night_make({}, 0, 0.2, 0.0007, 0.005, 27);
             for (std::size_t i = 0; i < c.times.size(); ++i) {
                 const double t = c.times[i] - 2460000.6;
                 c.magnitudes[i] += eclipse_model(t, 0, t < 0 ? 0.008 : 0.016);
             }
             return c;
         }(), curve_not_symmetric, minimum_branch::none},
        {"six points", night_make({{0.002, 0.01}}, 0, 0.0049, 0.001, 0.01, 28), points_too_few,
         minimum_branch::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<minimum_outcome> minima =
            eclipse_minima_find(c.points.times, c.points.magnitudes);
        ASSERT_EQ(minima.size(), 1u);
        const auto* refused = std::get_if<minimum_refusal>(&minima[0]);
        ASSERT_TRUE(refused) << "a minimum at " << std::get<minimum_found>(minima[0]).time;
        EXPECT_EQ(refused->reason, c.reason) << minimum_refusal_text(*refused);
        EXPECT_EQ(refused->branch, c.branch);
    }
}

TEST(EclipseMinima, FitsUnevenTimesAsTheyAre) {
    // Times moved by up to a third of the spacing: Kwee-van Woerden beside
    // resamples them, and the interpolation makes its noise less; the fit
    // takes the points as they are, and its noise is the noise put in.
    const double sigma = 0.02;
    const curve c = night_make({{0.15, 0.015}}, 0, 0.3, 0.0004, sigma, 31, 0.33);
    const std::vector<minimum_outcome> minima = eclipse_minima_find(c.times, c.magnitudes);
    ASSERT_EQ(minima.size(), 1u);
    const auto* found = std::get_if<minimum_found>(&minima[0]);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->noise_estimated);
    EXPECT_NEAR(found->noise, sigma, 0.1 * sigma);
    EXPECT_NEAR(found->point_noise, sigma, 0.1 * sigma);
    EXPECT_EQ(c.times[found->first_point], found->first);
    EXPECT_EQ(c.times[found->end_point - 1], found->last);
    EXPECT_EQ(found->before + found->after, found->end_point - found->first_point);
    const auto* kvw = std::get_if<eclipse_minimum>(&found->kvw);
    ASSERT_TRUE(kvw);
    EXPECT_TRUE(kvw->resampled);
    EXPECT_LT(kvw->noise, 0.9 * sigma);

    // Given, the noise is the error's.
    const std::vector<minimum_outcome> given =
        eclipse_minima_find(c.times, c.magnitudes, {5, 2 * sigma});
    const auto* with_noise = std::get_if<minimum_found>(&given[0]);
    ASSERT_TRUE(with_noise);
    EXPECT_FALSE(with_noise->noise_estimated);
    EXPECT_EQ(with_noise->noise, 2 * sigma);
    EXPECT_NEAR(with_noise->error / found->error, 2 * sigma / found->noise, 0.05);
}

TEST(EclipseMinima, AgreesWithDeeg2021ForCmDra) {
    // TESS's CM Dra, 30 points 2 minutes apart across a V-shaped eclipse:
    // the fit agrees with the published minimum within its error, with an
    // error as large; epoch 7023 has 7 points on its ingress, too few.
    const curve points = curve_read("CMDra7024.lc");
    const std::vector<minimum_outcome> minima =
        eclipse_minima_find(points.times, points.magnitudes, {5, 0.00138});
    ASSERT_EQ(minima.size(), 1u);
    const auto* found = std::get_if<minimum_found>(&minima[0]);
    ASSERT_TRUE(found);
    EXPECT_LT(std::abs(found->time - 58739.9291169), found->error);
    EXPECT_NEAR(found->error, 0.0000125, 0.0000025);

    const curve part = curve_read("CMDra7023.lc");
    const std::vector<minimum_outcome> refused =
        eclipse_minima_find(part.times, part.magnitudes, {5, 0.00138});
    ASSERT_EQ(refused.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<minimum_refusal>(refused[0]));
    EXPECT_EQ(minimum_refusal_text(std::get<minimum_refusal>(refused[0])),
              "too few pairs about the minimum: 7 points on the ingress, at least 8 are "
              "needed: widen the range");
}

TEST(EclipseMinima, FoldsThePointsUsedAboutTheMinimum) {
    const curve c = night_make({{0.1, 0.012}}, 0, 0.2, 0.0007, 0.01, 41);
    const std::vector<minimum_outcome> minima = eclipse_minima_find(c.times, c.magnitudes);
    const auto& found = std::get<minimum_found>(minima.at(0));
    const std::vector<std::pair<double, double>> folded =
        minimum_fold_make(c.times, c.magnitudes, found);
    ASSERT_EQ(folded.size(), found.end_point - found.first_point);
    // In time order: the last point used comes first, mirrored.
    EXPECT_EQ(folded.front().first, 2 * found.time - found.last);
    EXPECT_EQ(folded.front().second, c.magnitudes[found.end_point - 1]);
    EXPECT_EQ(folded.back().first, 2 * found.time - found.first);
    EXPECT_TRUE(std::is_sorted(folded.begin(), folded.end()));
}

TEST(EclipseMinima, WordsEachRefusal) {
    using enum minimum_refusal_reason;
    const auto refusal = [](minimum_refusal_reason reason, double measured, double least,
                            minimum_branch branch = minimum_branch::none) {
        minimum_refusal r;
        r.reason = reason;
        r.measured = measured;
        r.least = least;
        r.branch = branch;
        return r;
    };
    // A figure refused is never worded as reaching its limit.
    const struct {
        minimum_refusal refusal;
        const char* words;
    } cases[] = {
        {refusal(dip_not_significant, 6.97, 7),
         "no dip stands out of the noise: the deepest rises 6 standard errors on its lower "
         "branch, at least 7 are needed"},
        {refusal(branch_shallow, 0.2499, 0.25, minimum_branch::ingress),
         "the ingress comes back only 24 % of the dip's depth, at least 25 % is needed: "
         "widen the range"},
        {refusal(pairs_too_few, 5, 8, minimum_branch::egress),
         "too few pairs about the minimum: 5 points on the egress, at least 8 are needed: "
         "widen the range"},
        {refusal(pairs_too_few, 2, 3),
         "too few pairs about the minimum: 2, at least 3 are needed: widen the range"},
        {refusal(curve_not_symmetric, 1.501, 1.499),
         "the dip is not symmetric: a symmetric curve leaves residuals 51 % above the noise, "
         "at most 49 % is expected"},
        {refusal(dip_points_too_few, 8, 9), "too few points in the dip: 8, at least 9 are needed"},
        {refusal(middle_outside_dip, 0, 0),
         "the symmetric curve's middle does not settle inside the dip: the dip is too noisy or "
         "too unevenly covered"},
        {refusal(minimum_at_end, 0, 0), "the minimum is not inside the points: widen the range"},
        {refusal(sizes_differ, 10, 9), "the times and the magnitudes differ in number: 10 and 9"},
        {refusal(too_uneven, 0, 0), "the times are too uneven to resample onto an even grid"},
        // A figure beyond any count, or none, is written as it reads: no
        // conversion to a count overflows.
        {refusal(curve_not_symmetric, INFINITY, 1.1),
         "the dip is not symmetric: a symmetric curve leaves residuals inf % above the noise, "
         "at most 10 % is expected"},
        {refusal(dip_not_significant, NAN, 7),
         "no dip stands out of the noise: the deepest rises nan standard errors on its lower "
         "branch, at least 7 are needed"},
        {refusal(sizes_differ, 1e20, -1e300),
         "the times and the magnitudes differ in number: 1e+20 and -1e+300"},
    };
    for (const auto& c : cases) EXPECT_EQ(minimum_refusal_text(c.refusal), c.words);
}

TEST(EclipseMinima, LeastSignificanceGrowsWithTheNight) {
    EXPECT_EQ(dip_significance_least(300), 7);
    EXPECT_EQ(dip_significance_least(100000), 7);
    EXPECT_EQ(dip_significance_least(100001), 8);
    EXPECT_EQ(dip_significance_least(1000000), 8);
    EXPECT_EQ(dip_significance_least(1000001), 9);
}

}  // namespace
}  // namespace lumdat
