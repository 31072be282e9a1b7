// The command line of the kalvor tool.
#ifndef KALVOR_CLI_OPTIONS_HPP
#define KALVOR_CLI_OPTIONS_HPP

#include <optional>
#include <string>

namespace kalvor::cli {

struct Options {
  enum class Action { kEvaluate, kHelp, kVersion };
  Action action = Action::kEvaluate;

  std::string formula;  // as typed: UTF-8
  std::optional<double> x, y, z;

  // A range over X: a table on standard output (text or CSV) or a plot.
  std::optional<double> from, to, step;
  std::optional<long> points;
  bool csv = false;
  std::string svgFile;

  bool Tabulates() const { return from || to || step || points || csv || !svgFile.empty(); }
};

// Reads the options and the one FORMULA argument; throws ToolError (kUsage) for anything else.
Options ParseOptions(int argc, char** argv);

// The text of --help.
const char* HelpText();

}  // namespace kalvor::cli

#endif
