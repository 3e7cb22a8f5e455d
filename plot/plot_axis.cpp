// The ranges and round tick values of a plot's axes.
#include "plot/plot_axis.hpp"

#include <cmath>

#include "conversion/number_format.hpp"

namespace lumdat {

axis_range axis_range_pad(double low, double high, double margin, double least) {
    const double span = high - low;
    const double pad = span > 0 ? span * margin : least;
    return {low - pad, high + pad};
}

axis_ticks axis_ticks_make(const axis_range& range, int wanted) {
    axis_ticks ticks;
    const double span = range.high - range.low;
    if (!(span > 0) || !std::isfinite(span) || wanted < 1) return ticks;
    // The smallest of 1, 2 and 5 times a power of ten that gives no more
    // than `wanted` steps over the span; then smaller ones while fewer than
    // two ticks fall within it, so that every axis shows a scale.
    constexpr double factors[] = {1, 2, 5};
    const double rough = span / wanted;
    int exponent = static_cast<int>(std::floor(std::log10(rough)));
    int factor = 0;
    while (factors[factor] * std::pow(10.0, exponent) < rough * (1 - 1e-9)) {
        if (++factor == 3) {
            factor = 0;
            ++exponent;
        }
    }
    for (;;) {
        ticks.step = factors[factor] * std::pow(10.0, exponent);
        ticks.decimals = exponent < 0 ? -exponent : 0;
        ticks.first = static_cast<std::int64_t>(
            std::ceil(range.low / ticks.step - 1e-9));
        ticks.last = static_cast<std::int64_t>(
            std::floor(range.high / ticks.step + 1e-9));
        if (ticks.last - ticks.first >= 1) return ticks;
        if (--factor < 0) {
            factor = 2;
            --exponent;
        }
    }
}

std::string axis_label_make(const axis_ticks& ticks, std::int64_t index) {
    char text[32];
    const char* const end =
        units_write(text, decimal_units(static_cast<double>(index) * ticks.step, ticks.decimals),
                    {1, ticks.decimals});
    return std::string(static_cast<const char*>(text), end);
}

}  // namespace lumdat
