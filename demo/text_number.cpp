/*
 * Converts between doubles and text for the example dialogs. NumberToText writes fixed notation
 * with six decimals, optionally cut to a length. TextToNumber reads a signed decimal, or an
 * integer after the prefix $ (hex), & (octal) or % (binary). Text it cannot read gives 0.
 * HelpFilePath appends the help file name to a directory.
 */
#include "text_number.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace demo {
namespace {

constexpr int kDecimals = 6;

bool IsDecimalCharacter(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == ',' || c == '.';
}

bool OnlyDecimalCharacters(std::string_view text) {
  for (char c : text) {
    if (!IsDecimalCharacter(c)) return false;
  }
  return true;
}

// decimal ::= ['+' | '-'] {digit | '.'}   (at most one '.', stops at the first other character)
double ReadDecimal(std::string_view text) {
  // An empty text or a lone sign leaves digits empty, and strtod then returns 0.
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string digits;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c < '0' || c > '9') {
      break;
    }
    digits += c;
  }
  const double magnitude = std::strtod(digits.c_str(), nullptr);
  return negative ? -magnitude : magnitude;
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  // Larger than every base used here, so ReadInteger stops at such a character.
  return 99;
}

// integer ::= {digit of the base}   (stops at the first other character)
double ReadInteger(std::string_view digits, int base) {
  double value = 0;
  for (char c : digits) {
    const int digit = DigitValue(c);
    if (digit >= base) break;
    // "$1F" reads 1, then 1*16+15 = 31; "%102" stops at 2, giving binary 10 = 2.
    value = value * base + digit;
  }
  return value;
}

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  // Returns an empty view for text made only of blanks, tabs and line ends.
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

std::string NumberToText(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0) value = 0;  // -0.0 is not negative
  char buffer[400];           // DBL_MAX has 309 integer digits
  // Fixed notation with six decimals: 2.5 gives "2.500000".
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::fixed, kDecimals);
  return std::string(buffer, result.ptr);
}

std::string NumberToText(double value, std::size_t length) {
  // With length 12, 1234567.5 becomes "1234567.5000".
  return NumberToText(value).substr(0, length);
}

double TextToNumber(std::string_view text) {
  // Text with a point or comma is checked untrimmed; prefixes and surrounding blanks are handled
  // only on the integer path below.
  if (text.find_first_of(".,") != std::string_view::npos) {
    return OnlyDecimalCharacters(text) ? ReadDecimal(text) : 0;
  }
  const std::string_view trimmed = Trim(text);
  if (trimmed.empty()) return 0;
  switch (trimmed.front()) {
    case '$': return ReadInteger(trimmed.substr(1), 16);
    case '&': return ReadInteger(trimmed.substr(1), 8);
    case '%': return ReadInteger(trimmed.substr(1), 2);
    default: return OnlyDecimalCharacters(trimmed) ? ReadDecimal(trimmed) : 0;
  }
}

std::string HelpFilePath(std::string_view currentDirectory) {
  return std::string(currentDirectory) + "\\Kalvor.HLP";
}

}  // namespace demo
