// The two report line formats.
#pragma once

#include <cstddef>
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

// Returns the most characters a report line with these typed texts can
// take, in either format.
std::size_t line_size_max(std::string_view star_name,
                          std::string_view colour_code,
                          std::string_view observer_code);

// Write the same lines at `out`, which has room for line_size_max
// characters, and return the end.
char* std_line_write(char* out, const obs_record& record,
                     std::string_view star_name, std::string_view colour_code,
                     std::string_view observer_code);
char* vsnet_line_write(char* out, const obs_record& record,
                       std::string_view star_name, std::string_view colour_code,
                       std::string_view observer_code);

}  // namespace lumdat
