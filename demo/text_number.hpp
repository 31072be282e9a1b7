// Conversions between numbers and the texts the demonstration shows and reads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace demo {

// Fixed-point text with six decimals ("200.000000", "-0.500000"); "inf", "-inf" and "nan" for
// values that have no digits.
std::string NumberToText(double value);

// NumberToText cut to its first `length` characters, as the examples with narrow labels show it.
std::string NumberToText(double value, std::size_t length);

// The number a user typed into a field. Decimal texts are a sign and digits with one point and
// stop at a comma ("3,15" reads as 3); texts with a point or comma and anything but digits,
// signs, points and commas read as 0. Without point or comma the text is trimmed first, and a
// leading "$", "&" or "%" reads a hexadecimal, octal or binary integer. Anything else reads as 0.
double TextToNumber(std::string_view text);

// The help file beside the current directory: "C:\work" gives "C:\work\Kalvor.HLP"; a drive
// root keeps its own backslash ("C:\" gives "C:\\Kalvor.HLP").
std::string HelpFilePath(std::string_view currentDirectory);

}  // namespace demo
