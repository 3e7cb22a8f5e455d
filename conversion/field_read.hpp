// Reading of a fixed-column text field as a decimal number.
#pragma once

#include <string_view>
#include <vector>

namespace lumdat {

// Returns the decimal number that `text` spells, ignoring blanks (spaces and
// tabs) wherever they stand: an optional sign, digits, an optional full stop
// and fraction. Reading stops at the first character that cannot continue the
// number; a text without digits reads as 0. The result is the double nearest
// the number; one too large for a double reads as an infinity of its sign.
double field_read(std::string_view text);

// Returns true when `text`, blanks (spaces and tabs) aside, is a plain
// decimal number: an optional sign, digits with at most one point, at least
// one digit ("+11.", ".5", "-0"), as a value typed for a run must be.
bool is_plain_decimal(std::string_view text);

// Returns `text` without the blanks (spaces and tabs) at either end.
std::string_view blanks_trim(std::string_view text);

// Returns true when `text` is `known` with its ASCII letters in either case
// ("hjd" is "HJD").
bool is_same_in_any_case(std::string_view text, std::string_view known);

// Returns the fields of a typed value apart by commas ("2443200.3,1.19"),
// each without the blanks at its ends; an empty text is one empty field.
std::vector<std::string_view> comma_fields_split(std::string_view text);

}  // namespace lumdat
