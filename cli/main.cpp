// kalvor: evaluates, tabulates and plots formulas from the command line, checks and lints them.
//
// Each formula goes into slot 1 of an engine of the tool's own, in silent mode: the tool prints
// every error itself, as its number and German text on standard error.
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "check.hpp"
#include "encoding.hpp"
#include "input.hpp"
#include "kalvor.hpp"
#include "numbers.hpp"
#include "options.hpp"
#include "plot.hpp"
#include "table.hpp"
#include "tool.hpp"
#include "translate.hpp"

namespace kalvor::cli {
namespace {

constexpr int kSlot = 1;

// A formula as the user typed it, with its line in a file (0 on the command line).
struct Formula {
  long line;
  std::string text;
};

// Where a formula comes from, in a message.
std::string Origin(const Formula& f, const Options& o) {
  if (f.line == 0) return "";
  return (o.formulaFile == "-" ? std::string("<stdin>") : o.formulaFile) + ":" + std::to_string(f.line) + ": ";
}

// Without its value a letter would stay in the code and fail as a syntax error; say what is
// missing instead. The code is lower case and no function letter is x, y or z.
void RequireValues(const std::string& code, const Options& o, bool haveX, const std::string& origin) {
  const auto uses = [&code](char letter) { return code.find(letter) != std::string::npos; };
  if (uses('x') && !haveX) {
    throw ToolError(kUsage, origin + "the formula uses X: give -x VALUE, --x-values FILE, or a range with --from and --to");
  }
  if (uses('y') && !o.y) throw ToolError(kUsage, origin + "the formula uses Y: give -y VALUE");
  if (uses('z') && !o.z) throw ToolError(kUsage, origin + "the formula uses Z: give -z VALUE");
}

// The values of X: a range, a file, -x, or none (a formula without X is evaluated once).
std::vector<double> XValues(const Options& o) {
  if (o.Ranges()) {
    const long defaultPoints = o.svgFile.empty() ? 11 : 201;
    return Grid(*o.from, *o.to, o.step, o.points.value_or(defaultPoints));
  }
  if (!o.xFile.empty()) return ReadValues(o.xFile);
  return {o.x.value_or(0.0)};
}

// Stores a formula; its error when refused.
// A formula from the command line that is refused ends the run at once, one from a file is a
// row of its own; a character without a Windows-1252 form is named for the first, and is an
// inadmissible character (error 12) in a file, as it is to a host.
int Store(Engine& engine, const Formula& f, const Options& o, bool haveX) {
  const int error = f.line == 0 ? engine.SetForm(kSlot, Utf8ToWindows1252(f.text))
                                : engine.SetForm(kSlot, f.text, Encoding::kUtf8);
  if (error != 0 && f.line == 0) throw ToolError(kFormulaRejected, LibraryErrorText(error));
  if (error != 0) return error;
  RequireValues(engine.FormulaCode(kSlot), o, haveX, Origin(f, o));
  if (o.y || o.z) {
    double y = o.y.value_or(0.0), z = o.z.value_or(0.0);
    engine.InsYZ(kSlot, &y, &z);
  }
  return 0;
}

// The outcome of a run, for the exit status: a refused formula (at storing, or error 62 when
// evaluated, which only a fault of the formula raises) counts before a formula none of whose
// values could be computed.
struct Outcome {
  int refusal = 0;         // the first formula's refusal
  int failure = 0;         // the first error of a formula that failed at every X
  std::string where;       // where the first of them is
  bool anyFinite = false;  // some value is a finite number (a plot needs one)
};

void Evaluate(Engine& engine, const Formula& f, const Options& o, const std::vector<double>& xs,
              std::vector<Row>& rows, Outcome& outcome) {
  if (const int error = Store(engine, f, o, o.x || o.Ranges() || !o.xFile.empty()); error != 0) {
    rows.push_back({f.line, f.text, xs.front(), 0.0, error});
    if (outcome.refusal == 0) outcome.refusal = error, outcome.where = Origin(f, o);
    return;
  }
  const Results results = engine.CalcForm(kSlot, xs);
  bool someValue = false;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    rows.push_back({f.line, f.text, xs[i], results.values[i], results.errors[i]});
    someValue = someValue || results.errors[i] == 0;
    outcome.anyFinite = outcome.anyFinite || (results.errors[i] == 0 && std::isfinite(results.values[i]));
  }
  const int first = results.errors.front();
  if (someValue) return;
  if (first == static_cast<int>(Error::kSyntax)) {
    if (outcome.refusal == 0) outcome.refusal = first, outcome.where = Origin(f, o);
  } else if (outcome.failure == 0) {
    outcome.failure = first;
    if (outcome.refusal == 0) outcome.where = Origin(f, o);
  }
}

void WriteOutput(std::ostream& out, const std::string& path, const std::string& content) {
  if (path == "-") {
    out << content;
    return;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << content;
  file.close();
  if (!file) throw ToolError(kOutputFailed, "cannot write " + path + ": " + std::strerror(errno));
}

// Y and Z as the title of a plot shows them.
std::string PlotTitle(const Options& o, const std::string& formula) {
  std::string given;
  if (o.y) given += "Y = " + NumberText(*o.y);
  if (o.z) given += (given.empty() ? "" : ", ") + std::string("Z = ") + NumberText(*o.z);
  return given.empty() ? formula : formula + "   (" + given + ")";
}

void Plot(const Options& o, const std::vector<double>& xs, const std::vector<Row>& rows, const Outcome& outcome) {
  if (!outcome.anyFinite) {
    if (outcome.failure == 0 && outcome.refusal == 0) throw ToolError(kEvaluationFailed, "no finite value to draw");
    return;  // the status reports the failure
  }
  Results results;
  for (const Row& r : rows) {
    results.values.push_back(r.value);
    results.errors.push_back(r.error);
  }
  WriteOutput(std::cout, o.svgFile, SvgPlot(PlotTitle(o, rows.front().formula), xs, results));
}

int Finish(const Outcome& outcome, bool range) {
  if (outcome.refusal != 0) throw ToolError(kFormulaRejected, outcome.where + LibraryErrorText(outcome.refusal));
  if (outcome.failure != 0) {
    throw ToolError(kEvaluationFailed, outcome.where + (range ? "no point could be evaluated; the first failed with " : "") +
                                           LibraryErrorText(outcome.failure));
  }
  return kSuccess;
}

int EvaluateAll(const Options& o) {
  std::vector<Formula> formulas;
  if (o.formulaFile.empty()) formulas.push_back({0, o.formulas.front()});
  for (Line& line : o.formulaFile.empty() ? std::vector<Line>() : ReadLines(o.formulaFile)) {
    formulas.push_back({line.number, std::move(line.text)});
  }
  if (formulas.empty()) throw ToolError(kUsage, "the file holds no formula");
  if (!o.svgFile.empty() && formulas.size() > 1) throw ToolError(kUsage, "a plot draws one formula; the file holds more");
  const std::vector<double> xs = XValues(o);
  if (xs.empty()) throw ToolError(kUsage, "the file of X values holds no value");
  if (o.x || !o.xFile.empty() || o.Ranges()) WarnAboutValueTexts("X", xs);
  if (o.y) WarnAboutValueTexts("Y", {*o.y});
  if (o.z) WarnAboutValueTexts("Z", {*o.z});

  Engine engine;
  std::vector<Row> rows;
  Outcome outcome;
  for (const Formula& f : formulas) Evaluate(engine, f, o, xs, rows, outcome);

  const Layout layout{!o.formulaFile.empty(), o.Ranges() || !o.xFile.empty() || o.x.has_value(),
                      o.digits, o.separator, o.decimalComma};
  if (!o.svgFile.empty()) Plot(o, xs, rows, outcome);
  if (o.format == Options::Format::kCsv) WriteCsv(std::cout, rows, layout);
  if (o.format == Options::Format::kJson) WriteJson(std::cout, rows, layout);
  if (o.format == Options::Format::kText && o.svgFile.empty()) {
    if (!o.Tabulates()) {
      if (rows.front().error == 0) std::cout << ValueText(rows.front().value, layout) << '\n';
    } else {
      WriteTable(std::cout, rows, layout);
    }
  }
  return Finish(outcome, xs.size() > 1);
}

int Run(const Options& o) {
  int status = kSuccess;
  switch (o.action) {
    case Options::Action::kHelp: std::cout << HelpText(); break;
    case Options::Action::kVersion: std::cout << "kalvor " KALVOR_VERSION "\n"; break;
    case Options::Action::kCheck: status = CheckFile(o, std::cout); break;
    case Options::Action::kLint: status = LintFormulas(o, std::cout); break;
    case Options::Action::kEvaluate: status = EvaluateAll(o); break;
  }
  std::cout.flush();
  if (!std::cout) throw ToolError(kOutputFailed, "cannot write to standard output");
  return status;
}

}  // namespace
}  // namespace kalvor::cli

int main(int argc, char** argv) {
  using namespace kalvor::cli;
  try {
    if (argc > 1 && std::strcmp(argv[1], "translate") == 0) return RunTranslate(argc, argv);
    return Run(ParseOptions(argc, argv));
  } catch (const ToolError& e) {
    std::cout.flush();
    std::cerr << "kalvor: " << e.what() << '\n';
    if (e.code() == kUsage) std::cerr << "Try 'kalvor --help'.\n";
    return e.code();
  } catch (const std::exception& e) {
    std::cerr << "kalvor: " << e.what() << '\n';
    return kInternalFailure;
  }
}
