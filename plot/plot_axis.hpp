// The ranges and round tick values of a plot's axes.
#pragma once

#include <cstdint>
#include <string>

namespace lumdat {

// The ticks of an axis: the values first * step to last * step.
struct axis_ticks {
    double step = 1;         // 1, 2 or 5 times a power of ten
    std::int64_t first = 0;  // the lowest tick, in steps
    std::int64_t last = -1;  // the highest tick, in steps (below first: none)
    int decimals = 0;        // the decimals a tick's label needs
};

// The values an axis spans.
struct axis_range {
    double low = 0;
    double high = 1;
};

// Returns `low` to `high` widened by `margin` of its span on each side, or
// by `least` on each side when the span is zero.
axis_range axis_range_pad(double low, double high, double margin, double least);

// Returns the ticks at round values (1, 2 or 5 times a power of ten) that
// fall within `range`, about `wanted` of them.
axis_ticks axis_ticks_make(const axis_range& range, int wanted);

// Returns the label of tick `index` (the value index * step) of `ticks`.
std::string axis_label_make(const axis_ticks& ticks, std::int64_t index);

}  // namespace lumdat
