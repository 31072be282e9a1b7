// The command line of the kalvor tool.
#ifndef KALVOR_CLI_OPTIONS_HPP
#define KALVOR_CLI_OPTIONS_HPP

#include <optional>
#include <string>
#include <vector>

namespace kalvor::cli {

struct Options {
  enum class Action { kEvaluate, kCheck, kLint, kHelp, kVersion };
  Action action = Action::kEvaluate;

  std::vector<std::string> formulas;  // as typed: UTF-8 (lint takes several, evaluate one)
  std::string formulaFile;            // formulas one per line; "-" is standard input
  std::string xFile;                  // values of X one per line; "-" is standard input
  std::optional<double> x, y, z;

  // A range over X: a table on standard output (text, CSV or JSON) or a plot.
  std::optional<double> from, to, step;
  std::optional<long> points;

  // How values are written.
  enum class Format { kText, kCsv, kJson };
  Format format = Format::kText;
  int digits = 0;  // significant digits of a value; 0: the shortest text that reads back the same
  char separator = ',';
  bool decimalComma = false;
  std::string svgFile;  // "-" is standard output
  bool quiet = false;   // no warnings and no progress line on standard error

  bool Ranges() const { return from || to || step || points; }
  // More than one row: a range, a file of X or of formulas, or a table format asked for.
  bool Tabulates() const {
    return Ranges() || !xFile.empty() || !formulaFile.empty() || format != Format::kText || !svgFile.empty();
  }
};

// Reads the options and the arguments; throws ToolError (kUsage) for anything else.
Options ParseOptions(int argc, char** argv);

// The text of --help.
const char* HelpText();

}  // namespace kalvor::cli

#endif
