// kalvor: evaluates, tabulates and plots a formula from the command line.
//
// The formula goes into slot 1 of an engine of the tool's own, in silent mode: the tool prints
// every error itself, as its number and German text on standard error.
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "encoding.hpp"
#include "kalvor.hpp"
#include "numbers.hpp"
#include "options.hpp"
#include "plot.hpp"
#include "table.hpp"
#include "tool.hpp"

namespace kalvor::cli {
namespace {

constexpr int16_t kSlot = 1;

void Store(Engine& engine, const std::string& formula) {
  const int error = engine.SetForm(kSlot, Utf8ToWindows1252(formula));
  if (error != 0) throw ToolError(kFormulaRejected, LibraryErrorText(error));
}

// Without its value a letter would stay in the code and fail as a syntax error; say what is
// missing instead. The code is lower case and no function letter is x, y or z.
void RequireValues(const std::string& code, const Options& o) {
  const auto uses = [&code](char letter) { return code.find(letter) != std::string::npos; };
  if (uses('x') && !o.x && !o.Tabulates()) {
    throw ToolError(kUsage, "the formula uses X: give -x VALUE, or a range with --from and --to");
  }
  if (uses('y') && !o.y) throw ToolError(kUsage, "the formula uses Y: give -y VALUE");
  if (uses('z') && !o.z) throw ToolError(kUsage, "the formula uses Z: give -z VALUE");
}

void InsertParameters(Engine& engine, const Options& o) {
  if (!o.y && !o.z) return;
  double y = o.y.value_or(0.0), z = o.z.value_or(0.0);
  engine.InsYZ(kSlot, &y, &z);
}

void PrintValue(Engine& engine, const Options& o) {
  const double value = engine.CalcForm(kSlot, o.x.value_or(0.0));
  if (const int error = engine.GetErrNr(); error != 0) {
    throw ToolError(kEvaluationFailed, LibraryErrorText(error));
  }
  std::cout << NumberText(value) << '\n';
}

// A range where every point failed is reported with the first point's error.
void RequireSomeValue(const Results& results, bool finite) {
  for (std::size_t i = 0; i < results.errors.size(); ++i) {
    if (results.errors[i] == 0 && (!finite || std::isfinite(results.values[i]))) return;
  }
  if (results.errors.front() == 0) throw ToolError(kEvaluationFailed, "no finite value to draw");
  throw ToolError(kEvaluationFailed, "no point could be evaluated; the first failed with " +
                                         LibraryErrorText(results.errors.front()));
}

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << content;
  file.close();
  if (!file) throw ToolError(kOutputFailed, "cannot write " + path + ": " + std::strerror(errno));
}

void Tabulate(Engine& engine, const Options& o) {
  const long defaultPoints = o.svgFile.empty() ? 11 : 201;
  const std::vector<double> xs = Grid(*o.from, *o.to, o.step, o.points.value_or(defaultPoints));
  const Results results = engine.CalcForm(kSlot, xs);
  if (!o.svgFile.empty()) {
    RequireSomeValue(results, true);
    WriteFile(o.svgFile, SvgPlot(o.formula, xs, results));
  }
  if (o.csv) WriteCsv(std::cout, xs, results);
  if (!o.csv && o.svgFile.empty()) WriteTable(std::cout, xs, results);
  RequireSomeValue(results, false);
}

int Run(const Options& o) {
  switch (o.action) {
    case Options::Action::kHelp: std::cout << HelpText(); break;
    case Options::Action::kVersion: std::cout << "kalvor " KALVOR_VERSION "\n"; break;
    case Options::Action::kEvaluate: {
      Engine engine;
      Store(engine, o.formula);
      RequireValues(engine.FormulaCode(kSlot), o);
      InsertParameters(engine, o);
      if (o.Tabulates()) {
        Tabulate(engine, o);
      } else {
        PrintValue(engine, o);
      }
    }
  }
  std::cout.flush();
  if (!std::cout) throw ToolError(kOutputFailed, "cannot write to standard output");
  return kSuccess;
}

}  // namespace
}  // namespace kalvor::cli

int main(int argc, char** argv) {
  using namespace kalvor::cli;
  try {
    return Run(ParseOptions(argc, argv));
  } catch (const ToolError& e) {
    std::cerr << "kalvor: " << e.what() << '\n';
    if (e.code() == kUsage) std::cerr << "Try 'kalvor --help'.\n";
    return e.code();
  } catch (const std::exception& e) {
    std::cerr << "kalvor: " << e.what() << '\n';
    return kInternalFailure;
  }
}
