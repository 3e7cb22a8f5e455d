// Tests of the observer's site: its reading, the airmass and the dates seen
// from it against astropy's.
#include <cmath>
#include <fstream>
#include <iostream>
#include <numbers>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "sky/site_sky.hpp"
#include "support/values_of.hpp"

namespace lumdat {
namespace {

constexpr double degree = std::numbers::pi / 180;

TEST(SiteSky, AgreesWithAstropy) {
    // Made by scripts/site_sky_fixture.py with astropy: six sites from the
    // equator to 78 degrees north, up to 4200 m, six stars, 2000 to 2021,
    // altitudes without refraction and with UT1 = UTC as the program takes
    // them; Young's airmass of astropy's altitude; HJD and BJD_TDB with the
    // light time (and TDB - TT) from the site.
    std::ifstream in(std::string(LUMDAT_SOURCE_DIR) + "/tests/data/site_sky.tsv");
    ASSERT_TRUE(in) << "tests/data/site_sky.tsv";
    std::string line;
    int rows = 0, airmasses = 0;
    double worst_altitude = 0, worst_airmass = 0, worst_date = 0, largest_site_term = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        double lat = 0, lon = 0, height = 0, ra = 0, dec = 0, jd1 = 0, jd2 = 0, altitude = 0,
               hjd1 = 0, hjd2 = 0, bjd1 = 0, bjd2 = 0;
        std::string airmass_text;
        ASSERT_TRUE(fields >> lat >> lon >> height >> ra >> dec >> jd1 >> jd2 >> altitude >>
                    airmass_text >> hjd1 >> hjd2 >> bjd1 >> bjd2)
            << line;
        const sky_position star{ra * degree, dec * degree};
        site_sky sky(star, {lat * degree, lon * degree, height});
        const two_part_date utc{jd1, jd2};
        // Each instant of a night of its own: prepared at the night's start
        // some hours before, as a night's lines come.
        (void)sky.altitude({jd1, jd2 - 0.3});
        const double seen = sky.altitude(utc) / degree;
        worst_altitude = std::max(worst_altitude, std::abs(seen - altitude) * 3600);
        EXPECT_NEAR(seen, altitude, 3.0 / 3600) << line;
        const std::optional<double> airmass = sky.airmass(utc);
        EXPECT_EQ(airmass.has_value(), airmass_text != "-") << line;
        if (altitude > 10) {
            ASSERT_TRUE(airmass) << line;
            EXPECT_NEAR(*airmass, std::stod(airmass_text), 0.001) << line;
            worst_airmass = std::max(worst_airmass, std::abs(*airmass - std::stod(airmass_text)));
            ++airmasses;
        }
        const sky_dates dates = sky.dates(utc);
        const double helio =
            (dates.heliocentric_utc.whole - hjd1) + (dates.heliocentric_utc.part - hjd2);
        const double bary = (dates.barycentric_tdb.whole - bjd1) + (dates.barycentric_tdb.part - bjd2);
        EXPECT_LT(std::abs(helio) * 86400, 1e-4) << line;
        EXPECT_LT(std::abs(bary) * 86400, 1e-4) << line;
        worst_date = std::max({worst_date, std::abs(helio) * 86400, std::abs(bary) * 86400});
        // What the site adds to the Earth's centre's date.
        const sky_dates centre = sky_dates_make(utc, star);
        largest_site_term = std::max(
            largest_site_term,
            std::abs((dates.barycentric_tdb.whole - centre.barycentric_tdb.whole) +
                     (dates.barycentric_tdb.part - centre.barycentric_tdb.part)) * 86400);
        ++rows;
    }
    EXPECT_GE(rows, 200);
    EXPECT_GE(airmasses, 60);
    // The site's term is there to be got right: up to 21 ms.
    EXPECT_GT(largest_site_term, 0.015);
    EXPECT_LT(largest_site_term, 0.0215);
    std::cout << "worst: altitude " << worst_altitude << " arcsec, airmass " << worst_airmass
              << ", dates " << worst_date * 1e6 << " us; the site's term up to "
              << largest_site_term * 1e3 << " ms\n";
}

TEST(SiteSky, FollowsANightAcrossMidnightAndDays) {
    // One site_sky over three nights, back and forth, gives what a fresh one
    // gives at each instant.
    const sky_position star{42.23125 * degree, 69.63528 * degree};
    const observer_site brno{49.2083 * degree, 16.5847 * degree, 300};
    site_sky kept(star, brno);
    for (const double t : {2459960.3, 2459960.6, 2459960.9, 2459962.4, 2459960.5, 2459961.1}) {
        const two_part_date utc{std::floor(t), t - std::floor(t)};
        site_sky fresh(star, brno);
        EXPECT_NEAR(kept.altitude(utc), fresh.altitude(utc), 2.0 / 3600 * degree) << t;
        EXPECT_NEAR(kept.dates(utc).barycentric_tdb.part, fresh.dates(utc).barycentric_tdb.part,
                    1e-13)
            << t;
    }
}

TEST(SiteSky, AirmassByYoungsFormula) {
    EXPECT_NEAR(*airmass_from_altitude(90 * degree), 1, 1e-6);
    // At 60 degrees from the zenith the plane atmosphere's sec z = 2, less
    // a little for the Earth's curvature: the formula by hand, 1.99173.
    EXPECT_NEAR(*airmass_from_altitude(30 * degree), 1.99173, 1e-5);
    EXPECT_NEAR(*airmass_from_altitude(1e-9), 31.7, 0.05);  // at the horizon
    EXPECT_FALSE(airmass_from_altitude(0));
    EXPECT_FALSE(airmass_from_altitude(-5 * degree));
}

TEST(ObserverSite, ReadsItsForms) {
    const struct {
        const char* text;
        double latitude, longitude, height;
    } cases[] = {
        {"49.2083,16.5847", 49.2083, 16.5847, 0},
        {"49.2083, 16.5847, 300", 49.2083, 16.5847, 300},
        {"-31.2733,149.0617,1165.5", -31.2733, 149.0617, 1165.5},
        {"19.82,-155.47,4205", 19.82, -155.47, 4205},
        {"+90,180,-500", 90, 180, -500},
        {"-90,-180,9000", -90, -180, 9000},
    };
    for (const auto& c : cases) {
        const observer_site site = test::value_of(observer_site_read, c.text);
        EXPECT_DOUBLE_EQ(site.latitude, c.latitude * degree) << c.text;
        EXPECT_DOUBLE_EQ(site.longitude, c.longitude * degree) << c.text;
        EXPECT_EQ(site.height, c.height) << c.text;
    }
}

TEST(ObserverSite, RefusesInWords) {
    const struct {
        const char* text;
        const char* words;
    } cases[] = {
        {"49.2", "site \"49.2\" is not LAT,LON or LAT,LON,HEIGHT"},
        {"49.2,16.6,300,1", "site \"49.2,16.6,300,1\" is not LAT,LON or LAT,LON,HEIGHT"},
        {"91,16.6", "site \"91,16.6\": the latitude \"91\" is not degrees from -90 to +90"},
        {"49:12:30,16.6",
         "site \"49:12:30,16.6\": the latitude \"49:12:30\" is not degrees from -90 to +90"},
        {"49.2,200", "site \"49.2,200\": the longitude \"200\" is not degrees from -180 to +180 "
                     "(east positive)"},
        {"49.2,16.6E", "site \"49.2,16.6E\": the longitude \"16.6E\" is not degrees from -180 "
                       "to +180 (east positive)"},
        {"49.2,16.6,", "site \"49.2,16.6,\": the height \"\" is not metres from -500 to +9000"},
        {"49.2,16.6,9500",
         "site \"49.2,16.6,9500\": the height \"9500\" is not metres from -500 to +9000"},
    };
    for (const auto& c : cases) {
        std::vector<failure> refusals;
        EXPECT_FALSE(observer_site_read(c.text, refusals)) << c.text;
        ASSERT_FALSE(refusals.empty()) << c.text;
        EXPECT_EQ(failure_words(refusals[0]), c.words);
    }
}

}  // namespace
}  // namespace lumdat
