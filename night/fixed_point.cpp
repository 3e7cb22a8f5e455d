// Writing of numbers given as a whole count of units of their last decimal.
#include "fixed_point.hpp"

#include "number_format.hpp"

namespace lumdat {

char* fixed_point_write(char* out, bool negative, std::uint64_t units,
                        int decimals) {
    const auto count = static_cast<std::int64_t>(units);
    return units_write(out, negative ? -count : count, {1, decimals});
}

}  // namespace lumdat
