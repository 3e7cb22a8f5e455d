// Tests of the time of minimum by the Kwee-van Woerden method: the published
// CM Dra minima, the refusals, resampling and the moving first guess.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <numbers>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conversion_error.hpp"
#include "eclipse_minimum.hpp"

namespace lumdat {
namespace {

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
            eclipse_minimum_find(points.times, points.magnitudes, {5, 0.00138});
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
        try {
            eclipse_minimum_find(c.points.times, c.points.magnitudes, c.settings);
            ADD_FAILURE() << "no refusal";
        } catch (const conversion_error& e) {
            EXPECT_EQ(e.detail(), c.message);
        }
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
    const eclipse_minimum found = eclipse_minimum_find(c.times, c.magnitudes);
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
    const eclipse_minimum given = eclipse_minimum_find(c.times, c.magnitudes, {5, sigma});
    EXPECT_GE(std::abs(given.guess_shift), 3);
    EXPECT_EQ(given.pairs, 38u);
    EXPECT_FALSE(given.resampled);
    // The revised error should be honest: the true middle within three.
    EXPECT_NEAR(given.time, middle, 3 * given.error);
    EXPECT_LT(given.error, 0.2 * spacing);

    // Not given, the noise comes from the best fold's pairs: a difference
    // of two points has variance 2 sigma^2, so S / (2 (Z - 1)) estimates
    // sigma^2 with Z - 1 = 37 degrees of freedom, about 12 % in sigma.
    const eclipse_minimum estimated = eclipse_minimum_find(c.times, c.magnitudes);
    EXPECT_TRUE(estimated.noise_estimated);
    EXPECT_NEAR(estimated.noise, sigma, 0.35 * sigma);
    EXPECT_EQ(estimated.time, given.time);
    // The revised error grows with the noise as a whole.
    EXPECT_NEAR(estimated.error / given.error, estimated.noise / sigma, 1e-9);
}

}  // namespace
}  // namespace lumdat
