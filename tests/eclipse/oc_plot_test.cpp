// Tests of the O-C diagram: O-C worked out anew from a table's times, the
// weighted fit against numpy's, its errors against the truth on made-up
// tables, and the picture.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <numbers>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "conversion/number_format.hpp"
#include "eclipse/oc_plot.hpp"
#include "support/values_of.hpp"

namespace lumdat {
namespace {

light_elements elements_of(std::string_view text) {
    return test::value_of(light_elements_read, text);
}

table_minimum minimum_at(double days, double error,
                         std::optional<minimum_type> type = std::nullopt) {
    table_minimum m;
    m.star = "RZCAS";
    m.time = {std::floor(days), days - std::floor(days)};
    m.error = error;
    m.type = type;
    m.method = "symmetric fit";
    m.points = 150;
    m.filter = "Rc";
    m.observer = "Abc";
    return m;
}

std::string table_of(const std::vector<table_minimum>& minima,
                     std::optional<light_elements> elements) {
    auto made = minima_table_add({}, minima, elements, std::nullopt);
    if (auto* refused = std::get_if<conversion_error>(&made)) ADD_FAILURE() << refused->what();
    return std::get<minima_table_added>(made).text;
}

oc_diagram diagram_of(const std::string& table, const light_elements& elements) {
    auto made = oc_diagram_make(table, elements, std::nullopt);
    if (auto* refused = std::get_if<conversion_error>(&made)) {
        ADD_FAILURE() << refused->what();
        return {};
    }
    return std::get<oc_diagram>(made);
}

// The made-up minima of scripts/oc_fit_fixture.py, as a table kept against
// `elements`.
std::string fixture_table(std::optional<light_elements> elements) {
    std::ifstream in(std::string(LUMDAT_SOURCE_DIR) + "/tests/data/oc_minima.tsv");
    std::vector<table_minimum> minima;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        double time = 0, error = 0;
        std::string type;
        fields >> time >> error >> type;
        minima.push_back(minimum_at(time, error,
                                    type == "p" ? minimum_type::primary : minimum_type::secondary));
    }
    EXPECT_EQ(minima.size(), 24u);
    return table_of(minima, elements);
}

TEST(OcDiagram, FitAgreesWithNumpysWeightedPolyfit) {
    // tests/data/oc_fit.tsv: numpy's polyfit(E, O-C, 1, w=1/error) on E and
    // O-C that scripts/oc_fit_fixture.py worked out on its own.
    std::ifstream in(std::string(LUMDAT_SOURCE_DIR) + "/tests/data/oc_fit.tsv");
    std::string line;
    while (std::getline(in, line) && line[0] == '#') {}
    std::istringstream fields(line);
    double intercept = 0, slope = 0, intercept_error = 0, slope_error = 0, correlation = 0,
           chi_square = 0;
    ASSERT_TRUE(fields >> intercept >> slope >> intercept_error >> slope_error >> correlation >>
                chi_square);
    const light_elements given = elements_of("2443200.3063,1.1952478");
    // The table's O-C were against other elements: they are stale, and
    // worked out anew.
    const oc_diagram diagram =
        diagram_of(fixture_table(elements_of("2443200.2,1.19525")), given);
    ASSERT_TRUE(std::holds_alternative<elements_fit>(diagram.fit));
    const elements_fit& fit = std::get<elements_fit>(diagram.fit);
    const double epoch_moved = (fit.elements.epoch.whole - given.epoch.whole) +
                               (fit.elements.epoch.part - given.epoch.part);
    EXPECT_NEAR(epoch_moved, intercept, 1e-10);
    EXPECT_NEAR(fit.elements.period - given.period, slope, 1e-14);
    EXPECT_NEAR(fit.chi_square, chi_square, 1e-6 * chi_square);
    EXPECT_EQ(fit.freedom, 22u);
    const double scale = std::sqrt(chi_square / 22);
    ASSERT_GT(scale, 1);  // these minima scatter more than their errors say
    EXPECT_NEAR(fit.error_scale, scale, 1e-6);
    EXPECT_NEAR(fit.epoch_error, intercept_error * scale, 1e-6 * intercept_error);
    EXPECT_NEAR(fit.period_error, slope_error * scale, 1e-6 * slope_error);
    EXPECT_NEAR(fit.correlation, correlation, 1e-6);
    EXPECT_EQ(fit.minima, 24u);
    EXPECT_EQ(elements_fit_text(fit),
              "M0 = " + decimals_text(given.epoch.days() + intercept, 5) + " \xC2\xB1 " +
                  decimals_text(intercept_error * scale, 5) +
                  " BJD_TDB, P = " + decimals_text(given.period + slope, 9) +
                  " \xC2\xB1 " + decimals_text(slope_error * scale, 9) + " d");
}

TEST(OcDiagram, ErrorsOfTheFittedElementsHoldOnMadeUpTables) {
    // Tables of 20 minima of a star of known elements, 5 to 90 s timing
    // errors, the errors as given, twice too small and twice too large;
    // fitted against elements a little off. The pulls of M0 and P are the
    // fitted less the true, in the fit's errors. The errors are grown by
    // the minima's scatter where it exceeds the errors, never shrunk.
    const struct {
        double noise_over_error;
        double sd_low, sd_high;  // of the pulls, as the fit gives its errors
        double unscaled_low, unscaled_high;  // and without the growth
    } cases[] = {
        {1.0, 0.9, 1.1, 0.9, 1.1},
        {2.0, 0.9, 1.15, 1.8, 2.2},
        {0.5, 0.45, 0.55, 0.45, 0.55},
    };
    const double true_epoch = 2455000.41234, true_period = 0.83745291;
    const light_elements given = elements_of("2455000.4119,0.8374532");
    for (const auto& c : cases) {
        std::mt19937_64 random(1234);
        std::uniform_real_distribution<double> error_of(0.00006, 0.001);
        std::uniform_int_distribution<int> cycle_of(-2000, 9000);
        std::normal_distribution<double> normal;
        constexpr int tables = 1000;
        double pulls[2][2] = {}, squares[2][2] = {};
        int beyond_3 = 0;
        for (int t = 0; t < tables; ++t) {
            std::vector<table_minimum> minima;
            for (int i = 0; i < 20; ++i) {
                const double cycle = cycle_of(random) + (i % 4 == 3 ? 0.5 : 0);
                const double error = error_of(random);
                const double time = true_epoch + true_period * cycle +
                                    c.noise_over_error * error * normal(random);
                minima.push_back(minimum_at(time, error));
            }
            const oc_diagram d = diagram_of(table_of(minima, std::nullopt), given);
            ASSERT_TRUE(std::holds_alternative<elements_fit>(d.fit));
            const elements_fit& fit = std::get<elements_fit>(d.fit);
            const double epoch_pull = (fit.elements.epoch.days() - true_epoch) / fit.epoch_error;
            const double period_pull = (fit.elements.period - true_period) / fit.period_error;
            for (int scaled = 0; scaled < 2; ++scaled) {
                const double f = scaled ? 1 : fit.error_scale;
                pulls[scaled][0] += epoch_pull * f;
                squares[scaled][0] += epoch_pull * f * epoch_pull * f;
                pulls[scaled][1] += period_pull * f;
                squares[scaled][1] += period_pull * f * period_pull * f;
            }
            beyond_3 += std::abs(epoch_pull) > 3;
            beyond_3 += std::abs(period_pull) > 3;
        }
        for (int which = 0; which < 2; ++which) {
            const auto sd = [&](int scaled) {
                const double mean = pulls[scaled][which] / tables;
                return std::sqrt(squares[scaled][which] / tables - mean * mean);
            };
            const char* name = which == 0 ? "M0" : "P";
            EXPECT_GT(sd(1), c.sd_low) << name << " noise/error " << c.noise_over_error;
            EXPECT_LT(sd(1), c.sd_high) << name << " noise/error " << c.noise_over_error;
            EXPECT_GT(sd(0), c.unscaled_low) << name << " noise/error " << c.noise_over_error;
            EXPECT_LT(sd(0), c.unscaled_high) << name << " noise/error " << c.noise_over_error;
            EXPECT_LT(std::abs(pulls[1][which] / tables), 0.1) << name;
            std::cout << name << " noise/error " << c.noise_over_error << ": pull SD "
                      << sd(1) << ", without the growth " << sd(0) << ", mean "
                      << pulls[1][which] / tables << "\n";
            RecordProperty(std::string("pull_sd_") + name + "_noise_over_error_" +
                               decimals_text(c.noise_over_error, 1),
                           decimals_text(sd(1), 3));
        }
        // Beyond 3 about as seldom as a normal distribution's 0.27 %, or
        // where the errors are grown by the scatter, Student's t of 18
        // degrees' 0.77 %.
        EXPECT_LT(beyond_3, 2 * tables * 0.015) << c.noise_over_error;
        std::cout << "noise/error " << c.noise_over_error << ": beyond 3 " << beyond_3 << " of "
                  << 2 * tables << "\n";
    }
}

TEST(OcDiagram, NeedsMinimaAtTwoCycles) {
    const light_elements given = elements_of("2443200.3063,1.1952478");
    const std::string words =
        "a fit of the light elements needs minima at two cycles or more; they are at 1";
    const oc_diagram d =
        diagram_of(table_of({minimum_at(2459960.071664, 0.0001)}, std::nullopt), given);
    ASSERT_TRUE(std::holds_alternative<failure>(d.fit));
    EXPECT_EQ(failure_words(std::get<failure>(d.fit)), words);
    EXPECT_NE(d.svg.find("no fit: " + words), std::string::npos);
    // Two minima at one cycle are one cycle still.
    const std::vector<oc_point> points = {{14022, 0.0007, 0.0001, minimum_type::primary},
                                          {14022, 0.0008, 0.0001, minimum_type::primary}};
    const auto fit = elements_fit_make(points, given);
    ASSERT_TRUE(std::holds_alternative<failure>(fit));
    EXPECT_EQ(failure_words(std::get<failure>(fit)), words);
    // The table is needed whole: a line on another scale than the elements'
    // needs the star's position.
    const auto refused =
        oc_diagram_make(table_of({minimum_at(2459960.071664, 0.0001)}, std::nullopt),
                        elements_of("2443200.3063,1.1952478,HJD"), std::nullopt);
    ASSERT_TRUE(std::holds_alternative<conversion_error>(refused));
    EXPECT_EQ(std::get<conversion_error>(refused).detail(),
              "the star's position is needed for light elements");
}

TEST(OcDiagram, FittedElementsArePrintedAsLightElementsTakeThem) {
    // Each error to its first two digits however small, each number to the
    // same decimals; elements the light elements' reader would refuse are
    // said to be.
    const light_elements rz_cas = elements_of("2443200.3063,1.1952478");
    const auto on_line = [](const light_elements& e, double cycle, double error) {
        return minimum_at(e.epoch.days() + e.period * cycle, error);
    };
    const struct {
        const char* name;
        light_elements elements;
        std::vector<table_minimum> minima;
        const char* text;
    } cases[] = {
        // Minima a hundred thousand cycles apart, to the microsecond: the
        // period's error is near 1e-11 day.
        {"a period's error below 1e-9",
         rz_cas,
         {on_line(rz_cas, -30000, 0.000001), on_line(rz_cas, 0, 0.000001),
          on_line(rz_cas, 100000, 0.000001)},
         "M0 = 2443200.30630000 \xC2\xB1 0.00000063 BJD_TDB, P = 1.195247800000 \xC2\xB1 "
         "0.000000000010 d"},
        {"a period past what the elements take",
         elements_of("2400000.5,99999.95"),
         {minimum_at(2400000.5, 0.0001), minimum_at(2500000.55, 0.0001)},
         "M0 = 2400000.500000 \xC2\xB1 0.000100 BJD_TDB, P = 100000.05000 \xC2\xB1 0.00014 d; "
         "these cannot be given as light elements (M0 from 2400000 to 2600000, P from 0.001 "
         "to below 100000 d)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const oc_diagram d = diagram_of(table_of(c.minima, std::nullopt), c.elements);
        ASSERT_TRUE(std::holds_alternative<elements_fit>(d.fit));
        const elements_fit& fit = std::get<elements_fit>(d.fit);
        EXPECT_EQ(elements_fit_text(fit), c.text);
        // The figures as typed back: the fitted elements within their errors.
        const std::vector<std::string> v = elements_fit_figures(fit)[0].values;
        std::vector<failure> refusals;
        const auto typed = light_elements_read(v[0] + "," + v[3] + "," + v[2], refusals);
        EXPECT_EQ(typed.has_value(), v.size() == 5) << v[3];
        if (!typed) continue;
        EXPECT_NEAR(typed->epoch.days(), fit.elements.epoch.days(), fit.epoch_error);
        EXPECT_NEAR(typed->period, fit.elements.period, fit.period_error);
    }
}

bool is_installed(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(OcDiagram, PictureIsWellFormedAndMarksTheKindsApart) {
    const light_elements given = elements_of("2443200.3063,1.1952478");
    const oc_diagram d = diagram_of(fixture_table(std::nullopt), given);
    const std::string& svg = d.svg;
    // 18 primaries filled, 6 secondaries open, each over its error bar.
    auto count = [&svg](const std::string& what) {
        int n = 0;
        for (auto at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("fill=\"#1f5fa8\"/></g>"), 18);
    EXPECT_EQ(count("fill=\"#ffffff\"/></g>"), 6);
    EXPECT_EQ(count("<g stroke=\"#1f5fa8\""), 18);
    EXPECT_EQ(count("<g stroke=\"#b4432c\""), 6);
    EXPECT_NE(svg.find(">RZCAS  \xC2\xB7  O \xE2\x88\x92 C against 2443200.3063 + 1.1952478 E (BJD_TDB)<"),
              std::string::npos);
    EXPECT_NE(svg.find(">fit: " + elements_fit_text(std::get<elements_fit>(d.fit)) + "<"),
              std::string::npos);
    EXPECT_NE(svg.find("clip-path=\"url(#plot)\""), std::string::npos);
    EXPECT_NE(svg.find(">cycle E<"), std::string::npos);
    // Well-formed, and rendered, where the tools are installed.
    const std::string path = ::testing::TempDir() + "oc_plot_test.svg";
    std::ofstream(path) << svg;
    if (!is_installed("xmllint")) GTEST_SKIP() << "xmllint is not installed (libxml2-utils)";
    EXPECT_EQ(std::system(("xmllint --noout '" + path + "'").c_str()), 0);
    if (!is_installed("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is not installed";
    EXPECT_EQ(std::system(("rsvg-convert '" + path + "' -o '" + path + ".png'").c_str()), 0);
}

}  // namespace
}  // namespace lumdat
