// The reference star's magnitude as the user typed it.
#include "reference_magnitude.hpp"

#include <cerrno>
#include <cmath>
#include <string>

#include "field_read.hpp"

namespace lumdat {
namespace {

// True when `text`, blanks aside, is a sign, digits and at most one point,
// with at least one digit.
bool is_plain_decimal(std::string_view text) {
    bool sign_allowed = true;
    bool point_seen = false;
    bool digit_seen = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t') continue;
        if ((c == '+' || c == '-') && sign_allowed) {
            sign_allowed = false;
        } else if (c == '.' && !point_seen) {
            point_seen = true;
            sign_allowed = false;
        } else if (c >= '0' && c <= '9') {
            digit_seen = true;
            sign_allowed = false;
        } else {
            return false;
        }
    }
    return digit_seen;
}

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
