// Formulas and values of X read from a file or standard input, one per line.
#ifndef KALVOR_CLI_INPUT_HPP
#define KALVOR_CLI_INPUT_HPP

#include <string>
#include <vector>

namespace kalvor::cli {

struct Line {
  long number;       // 1 for the first line
  std::string text;  // without its line end ("\n" or "\r\n")
};

// The lines of a file ("-": standard input) that hold something: empty lines, lines of blanks
// and lines that begin with "#" are skipped. Throws ToolError (kNoInput) when it cannot be read.
std::vector<Line> ReadLines(const std::string& path);

// One finite number per line. Throws ToolError (kUsage) naming the first line that is none.
std::vector<double> ReadValues(const std::string& path);

// Says on standard error where a value of X, Y or Z reaches the formula as another number: the
// library writes it as a text of 16 significant digits. `name` is "X", "Y" or "Z"; of many
// values of X, the first that differs is named with the count of all that do.
void WarnAboutValueTexts(const char* name, const std::vector<double>& values);

}  // namespace kalvor::cli

#endif
