// The syntax checks of a formula text, each returning 0 or its error number. Each tests a plain
// textual property; none parses.
#ifndef KALVOR_CHECK_HPP
#define KALVOR_CHECK_HPP

#include <cstdint>
#include <string>
#include <string_view>

namespace kalvor::detail {

std::int16_t CheckDoubledSymbols(std::string_view text);
// `checkCopy` holds the text with every recognised name removed.
std::int16_t CheckAdmissibleChars(std::string checkCopy);
std::int16_t CheckStructure(std::string_view text);
// Also gives every accepted postfix operator its dummy right operand "0".
std::int16_t CheckPostfixOperators(std::string& text);

}  // namespace kalvor::detail

#endif
