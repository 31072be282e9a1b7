// The demonstration's number and text conversions and its help file path, case by case.
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "text_number.hpp"

namespace {

// Count of failed checks across all three groups; main turns any nonzero count into exit code 1.
int failures = 0;

// A failed check is printed and counted but does not stop the run, so every remaining case is
// still tried.
void Expect(bool ok, const std::string& what) {
  if (ok) return;
  ++failures;
  std::printf("FAILED: %s\n", what.c_str());
}

// Without a width the text has six decimals, -0.0 prints with no sign, and infinities and NaN
// print as words.
void NumberToTextCases() {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {36.17245310524472, "36.172453"},
      {200, "200.000000"},
      {-0.5, "-0.500000"},
      {0.0000004, "0.000000"},
      {0.0000005000001, "0.000001"},
      {-0.0, "0.000000"},
      {1e12, "1000000000000.000000"},
      {1e20, "100000000000000000000.000000"},
      {inf, "inf"},
      {-inf, "-inf"},
      {std::nan(""), "nan"},
  };
  for (const auto& c : cases) {
    const std::string text = demo::NumberToText(c.value);
    Expect(text == c.text, "NumberToText: got " + text + ", expected " + c.text);
  }
  // With a width of 12 the six-decimal text is cut to 12 characters: 1234567.891 becomes
  // "1234567.891000", then "1234567.8910"; -12345678901.5 keeps its sign and loses the fraction.
  Expect(demo::NumberToText(1e12, 12) == "100000000000", "cut to 12: 1e12");
  Expect(demo::NumberToText(1234567.891, 12) == "1234567.8910", "cut to 12: 1234567.891");
  Expect(demo::NumberToText(-12345678901.5, 12) == "-12345678901", "cut to 12 keeps the sign");
  Expect(demo::NumberToText(-inf, 12) == "-inf", "cut to 12: -inf");
}

// Blanks around a whole number are dropped, but a leading or trailing blank with a point gives 0.
// Reading stops at the first foreign character ("3,15" gives 3, "$1G" gives 1). A leading $ reads
// hexadecimal, & octal (17 is 15) and % binary (101 is 5).
void TextToNumberCases() {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"180", 180},        {"3.15", 3.15},      {"3,15", 3},         {" 3.15", 0},
      {"3.15 ", 0},        {" 180 ", 180},      {"\t180\r\n", 180},  {"-16", -16},
      {"+2.5", 2.5},       {".5", 0.5},         {"1.2.3", 1.2},      {"2-3", 2},
      {"1e5", 0},          {"12a", 0},          {"", 0},             {"   ", 0},
      {"$FF", 255},        {"$b4", 180},        {"&17", 15},         {"%101", 5},
      {" $10 ", 16},       {"$1G", 1},          {"%", 0},            {"abc", 0},
  };
  // Exact comparison: a parse must yield the same double as the literal written in the table.
  for (const auto& c : cases) {
    const double value = demo::TextToNumber(c.text);
    Expect(value == c.value, std::string("TextToNumber(\"") + c.text + "\") = " +
                                 std::to_string(value) + ", expected " + std::to_string(c.value));
  }
}

// The file name is appended after one backslash in every case, so a root that already ends in one
// gets two.
void HelpFilePathCases() {
  Expect(demo::HelpFilePath("C:\\work\\bin") == "C:\\work\\bin\\Kalvor.HLP", "help path in a directory");
  Expect(demo::HelpFilePath("C:\\") == "C:\\\\Kalvor.HLP", "help path at a drive root");
  Expect(demo::HelpFilePath("Z:\\tmp") == "Z:\\tmp\\Kalvor.HLP", "help path on another drive");
}

}  // namespace

// Exit code 0 only when no check in any group failed.
int main() {
  NumberToTextCases();
  TextToNumberCases();
  HelpFilePathCases();
  std::printf("%d failed checks\n", failures);
  return failures == 0 ? 0 : 1;
}
