// The sample line of the tests and its two report lines.
#pragma once

#include <string>

namespace lumdat::test {

// 23 July 2004, 02:14:50 local, 30 s; check -8.12, comparison -9.10,
// variable -10.23 (two-decimal layout).
inline const std::string sample_line =
    "23/07/04 02:14:50 030        -8.12       -9.10     -10.23";
// Its std and vsnet lines with the default values (comparison star, 10.0,
// CASRZ, Rc, Abc), without line ends.
inline const std::string sample_std_line = "CASRZ 20040722261505 8.87Rc Abc";
inline const std::string sample_vsnet_line =
    "CASRZ   20040722.71881    8.87Rc   Abc.VSOLJ";

}  // namespace lumdat::test
