// The input's local time as an offset from UT.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/failure.hpp"

namespace lumdat {

// The offsets a run takes, in minutes: from UT - 12 h to UT + 14 h, in
// quarter hours.
inline constexpr int utc_offset_least = -12 * 60;
inline constexpr int utc_offset_most = 14 * 60;

// Returns the offset of local time from UT that `text` gives, in minutes: a
// sign, then hours, and minutes after a colon ("+09:00", "-5", "+5:45",
// "0"). Otherwise adds why to `refusals` (not an offset, or out of range:
// beyond utc_offset_least or utc_offset_most, or not a whole quarter hour)
// and returns none.
std::optional<int> utc_offset_read(std::string_view text, std::vector<failure>& refusals);

// Returns `minutes` as "+09:00" or "-05:30".
std::string utc_offset_text(int minutes);

}  // namespace lumdat
