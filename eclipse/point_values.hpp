// Arrays as long as a night's points, and their median.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "conversion/huge_page_allocator.hpp"

namespace lumdat {

// An array as long as the points: a million of them would otherwise cost
// thousands of page faults each.
using point_values = std::vector<double, huge_page_allocator<double>>;

// Returns the median of `values`, which it reorders; needs one value.
inline double median_of(point_values& values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1) return *middle;
    return (*middle + *std::max_element(values.begin(), middle)) / 2;
}

}  // namespace lumdat
