// The two report line formats.
#pragma once

#include <string>
#include <string_view>

#include "obs_record.hpp"

namespace lumdat {

// Returns the std format line of `record` (without line end): star name,
// blank, night date and local mid-exposure time as fourteen digits, blank,
// magnitude, colour code, blank, observer code.
std::string std_line_make(const obs_record& record, std::string_view star_name,
                          std::string_view colour_code,
                          std::string_view observer_code);

// Returns the vsnet format line of `record` (without line end): star name,
// year, month and UT day with five decimals, magnitude, colour code and
// observer code marked ".VSOLJ".
std::string vsnet_line_make(const obs_record& record,
                            std::string_view star_name,
                            std::string_view colour_code,
                            std::string_view observer_code);

// Append the same lines to `out`.
void std_line_append(std::string& out, const obs_record& record,
                     std::string_view star_name, std::string_view colour_code,
                     std::string_view observer_code);
void vsnet_line_append(std::string& out, const obs_record& record,
                       std::string_view star_name, std::string_view colour_code,
                       std::string_view observer_code);

}  // namespace lumdat
