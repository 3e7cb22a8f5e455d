// The input's local time as an offset from UT.
#include "conversion/utc_offset.hpp"

#include <cstdlib>
#include <string>

namespace lumdat {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads one or two digits, the whole of `text`.
std::optional<int> digits_read(std::string_view text) {
    // Accepts one or two digits and nothing else: "9" and "09" both give 9, while "", "123" and
    // "+9" give none.
    if (text.empty() || text.size() > 2 || !is_digit(text[0]) ||
        (text.size() == 2 && !is_digit(text[1])))
        return std::nullopt;
    return text.size() == 1 ? text[0] - '0' : (text[0] - '0') * 10 + (text[1] - '0');
}

}  // namespace

std::optional<int> utc_offset_read(std::string_view text, std::vector<failure>& refusals) {
    failure why;
    why.value = run_value::utc_offset;
    why.text = text;
    std::string_view rest = text;
    const bool minus = !rest.empty() && rest.front() == '-';
    // At most one sign is taken off, so "+-5" leaves "-5", which digits_read refuses.
    if (minus || (!rest.empty() && rest.front() == '+')) rest.remove_prefix(1);
    const std::size_t colon = rest.find(':');
    // Without a colon, substr(0, npos) is the whole rest and the minutes count as 0.
    const std::optional<int> hours = digits_read(rest.substr(0, colon));
    const std::optional<int> minutes =
        colon == std::string_view::npos ? std::optional(0) : digits_read(rest.substr(colon + 1));
    // Minutes after a colon must be exactly two digits: "+5:45" passes, and "+5:4" and "+5:" do
    // not.
    if (!hours || !minutes ||
        (colon != std::string_view::npos && rest.size() - colon - 1 != 2)) {
        why.kind = failure_kind::value_malformed;
        refusals.push_back(std::move(why));
        return std::nullopt;
    }
    // "-5:30" gives -(5 * 60 + 30) = -330.
    const int offset = (minus ? -1 : 1) * (*hours * 60 + *minutes);
    // "+1:75" is refused here as out of range rather than as malformed, "+5:40" fails the
    // quarter-hour test, and "+14:15" gives 855, above 840.
    if (*minutes >= 60 || *minutes % 15 != 0 || offset < utc_offset_least ||
        offset > utc_offset_most) {
        why.kind = failure_kind::value_out_of_range;
        refusals.push_back(std::move(why));
        return std::nullopt;
    }
    return offset;
}

std::string utc_offset_text(int minutes) {
    const int size = std::abs(minutes);
    // Zero is written with "+", so 0 gives "+00:00".
    std::string text = minutes < 0 ? "-" : "+";
    for (const int part : {size / 60, size % 60}) {
        // The colon goes in only once the hours' two digits follow the sign.
        if (text.size() > 1) text += ':';
        text += static_cast<char>('0' + part / 10);
        text += static_cast<char>('0' + part % 10);
    }
    return text;
}

}  // namespace lumdat
