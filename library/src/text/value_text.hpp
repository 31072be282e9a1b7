// Value texts: how X, Y and Z are written into formula code.
#ifndef KALVOR_VALUE_TEXT_HPP
#define KALVOR_VALUE_TEXT_HPP

#include <string>
#include <string_view>

namespace kalvor::detail {

// 16 significant digits in fixed-point notation (15 decimals below 1), the last one rounded halves
// away from zero on the exact binary value; "#" (kNoNumber) for an infinity or a NaN.
std::string ValueText(double value);

// `text` with every `letter` replaced by the value text of `value`.
std::string SubstituteValue(std::string_view text, char letter, double value);

}  // namespace kalvor::detail

#endif
