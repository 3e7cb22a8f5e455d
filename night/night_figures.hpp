// The figures of a night that the command line's --summary prints.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/conversion_run.hpp"
#include "conversion/figure_lines.hpp"
#include "sky/exposure_read.hpp"
#include "sky/sky_dates.hpp"

namespace lumdat {

// A sum of whole units exactly, as long as it holds.
__extension__ using exact_sum = __int128;

// The check star less the comparison star over a night's exposures: their
// mean and sample standard deviation, worked out exactly from whole units
// of the most decimals seen, and rounded half away from zero as every other
// figure; in doubles only where the exact sums would overflow.
class difference_spread {
public:
    // Adds one exposure's difference.
    void add(const exact_decimal& difference);
    // Returns the mean in units of the `decimals`th decimal (0 to 9), or
    // none without an exposure.
    std::optional<std::int64_t> mean_units(int decimals) const;
    // Returns the sample standard deviation (n - 1) in units of the
    // `decimals`th decimal (0 to 9), or none with fewer than two exposures.
    std::optional<std::int64_t> deviation_units(int decimals) const;

private:
    // Goes on in doubles from the exact sums so far.
    void doubles_take();

    std::uint64_t count_ = 0;
    int decimals_ = 0;  // of the exact sums
    bool exact_ = true;
    exact_sum sum_ = 0, squares_ = 0;
    // Where the exact sums would overflow (no night of real magnitudes comes
    // near), the rest is summed in doubles, less the mean so far: sums of
    // values close to zero keep the spread near.
    double shift_ = 0, shifted_sum_ = 0, shifted_squares_ = 0;
};

// Gathers a night's figures from its exposures, in input order: the night
// date, the first and last mid-exposure times, the magnitude range, the
// check star minus the comparison star, and the largest jump between
// consecutive magnitudes.
class night_figures {
public:
    // Adds exposure `e` of line `number`, with the line's values and the
    // star's airmass then, where known.
    void add(std::uint64_t number, const exposure& e, const line_values& values,
             std::optional<double> airmass = {});

    // Returns the figures, with `other_lines` lines that are not
    // exposures, the colour code and local time of `run`, and with `dates`
    // the first and last mid-exposure's BJD_TDB and HJD; see doc/formats.md
    // for the layout.
    std::vector<figure_line> figures(
        std::uint64_t other_lines, const run_request& run,
        const std::optional<std::pair<sky_dates, sky_dates>>& dates = {}) const;

    // Returns the first and last exposure added, once there is one.
    const exposure& first() const { return first_; }
    const exposure& last() const { return last_; }
    // Returns the least and the most airmass of the exposures added, where
    // the star was above the horizon at one of them.
    std::optional<std::pair<double, double>> airmass_span() const;

    // Returns check minus comparison over the night.
    const difference_spread& check_less_comparison() const { return difference_; }

private:
    std::uint64_t count_ = 0;
    exposure first_, last_;
    // Magnitudes as the reports write them, in thousandths.
    std::int64_t brightest_ = 0, faintest_ = 0, previous_ = 0;
    // The most decimals a magnitude of the night has: every magnitude
    // figure is written with them.
    int decimals_ = 2;
    std::uint64_t previous_line_ = 0;
    // The largest jump in thousandths, between lines jump_from_ and jump_to_.
    std::int64_t jump_ = -1;
    std::uint64_t jump_from_ = 0, jump_to_ = 0;
    difference_spread difference_;
    double airmass_low_ = 0, airmass_high_ = -1;
};

}  // namespace lumdat
