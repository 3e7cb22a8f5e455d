// A run's lines read as exposures once, for every output of the night.
#pragma once

#include <cstdint>
#include <string_view>

#include "exposure_read.hpp"
#include "night_figures.hpp"
#include "night_points.hpp"
#include "report_lines.hpp"

namespace lumdat {

// Reads each line of a run once with exposure_read, however many of the
// night's outputs hand it over: counts exposures and other lines, and
// gathers what the outputs ask for.
class night_lines {
public:
    // Asks that every exposure be kept in points(); call before the first
    // take.
    void points_keep() noexcept { points_kept_ = true; }
    // Asks that the night's figures be gathered in figures(); call before
    // the first take.
    void figures_keep() noexcept { figures_kept_ = true; }

    // Takes line `number` and the numbers of its report lines; returns the
    // line read as an exposure, or nullptr when it is not one. A line handed
    // over again is taken once, with the same answer.
    const exposure* take(std::uint64_t number, std::string_view line,
                         const report_numbers& numbers);

    // Returns the number of lines taken that are exposures.
    std::uint64_t exposure_count() const noexcept { return exposures_; }
    // Returns the number of lines taken that are not exposures.
    std::uint64_t other_count() const noexcept { return others_; }
    // Returns the night date of the first exposure (when there is one), as
    // days since 1970-01-01.
    std::int64_t first_night_day() const noexcept { return first_night_day_; }
    // Returns the exposures kept, in input order.
    const night_points& points() const noexcept { return points_; }
    // Returns the figures gathered.
    const night_figures& figures() const noexcept { return figures_; }

private:
    std::uint64_t number_ = 0;  // the line taken last, 0 for none
    exposure exposure_;         // that line read as an exposure
    bool is_exposure_ = false;  // whether it is one
    bool points_kept_ = false;
    bool figures_kept_ = false;
    std::uint64_t exposures_ = 0;
    std::uint64_t others_ = 0;
    std::int64_t first_night_day_ = 0;
    night_points points_;
    night_figures figures_;
};

}  // namespace lumdat
