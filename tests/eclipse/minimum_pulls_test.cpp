// The times of minimum and their errors against the truth, on made-up
// nights: the pulls of every kind the method times, and the refusals of the
// kinds it should not.
#include <gtest/gtest.h>

#include "support/minimum_pulls.hpp"

namespace lumdat::test {
namespace {

TEST(MinimumPulls, ErrorsHoldAndNonMinimaAreRefused) {
    // 100 nights of each kind (the first numbers): bench/minimum_pull_table
    // runs more.
    for (const kind_pulls& k : pulls_measure(100)) {
        const pull_summary& s = k.fit;
        SCOPED_TRACE(std::string(night_kind_name(k.kind)));
        if (is_timed_kind(k.kind)) {
            EXPECT_GE(s.timed, 0.9 * static_cast<double>(s.minima));
            EXPECT_GE(s.deviation, 0.8);
            EXPECT_LE(s.deviation, 1.25);
            EXPECT_LE(s.beyond_3, 0.01);
            EXPECT_LE(std::abs(s.mean), 0.25);
        } else {
            EXPECT_GE(s.refused, 0.95 * static_cast<double>(s.nights));
        }
        EXPECT_EQ(s.false_times, 0u);
    }
}

TEST(MinimumPulls, NightsWithNoNoiseButTheLastDigitsAreTimedWithHonestErrors) {
    // The same nights with no noise, their magnitudes written to 0.001 mag:
    // the rounding is their only noise, and the points' noise is taken as
    // no less than it, so the dips are timed as on noisy nights, and no
    // error is so small that the truth lies far outside it. (A few, about
    // one in fifteen, are refused as not symmetric: their eclipse's shape
    // leaves residuals of a few times the rounding about the curve.)
    for (const kind_pulls& k : pulls_measure(30, 0, false)) {
        const pull_summary& s = k.fit;
        SCOPED_TRACE(std::string(night_kind_name(k.kind)));
        if (is_timed_kind(k.kind)) {
            EXPECT_GE(s.timed, 0.9 * static_cast<double>(s.minima));
            EXPECT_LE(s.deviation, 1.25);
            EXPECT_LE(s.beyond_3, 0.02);
        } else {
            EXPECT_GE(s.refused, 0.95 * static_cast<double>(s.nights));
        }
        EXPECT_EQ(s.false_times, 0u);
    }
}

}  // namespace
}  // namespace lumdat::test
