// The reference star's magnitude as the user typed it.
#include "conversion/reference_magnitude.hpp"

#include <cerrno>
#include <cmath>
#include <string>

#include "conversion/field_read.hpp"

namespace lumdat {
namespace {

// The count of thousandths `magnitude` stands for, when it is one.
std::optional<std::int64_t> thousandths_get(double magnitude) {
    const std::int64_t count = std::llround(magnitude * 1000);
    // The double must be the one its count of thousandths reads as.
    if (static_cast<double>(count) / 1000 != magnitude) return std::nullopt;
    return count;
}

}  // namespace

std::optional<reference_magnitude> reference_magnitude_read(std::string_view text,
                                                           std::vector<failure>& refusals) {
    failure why;
    why.value = run_value::reference_magnitude;
    why.text = text;
    if (!is_plain_decimal(text)) {
        why.kind = failure_kind::value_not_a_number;
        why.code = EINVAL;
        refusals.push_back(std::move(why));
        return std::nullopt;
    }
    // A plain decimal reads the same as an input field does.
    const double value = field_read(text);
    if (!(std::fabs(value) <= reference_magnitude_limit)) {
        why.kind = failure_kind::value_out_of_range;
        why.code = ERANGE;
        refusals.push_back(std::move(why));
        return std::nullopt;
    }
    return reference_magnitude{value, thousandths_get(value)};
}

}  // namespace lumdat
