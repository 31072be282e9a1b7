#include "check.hpp"

#include <optional>
#include <string>

#include "input.hpp"
#include "kalvor.hpp"
#include "tool.hpp"

namespace kalvor::cli {
namespace {

std::string Where(const std::string& path, long line) {
  return (path == "-" ? std::string("<stdin>") : path) + ":" + std::to_string(line);
}

// The findings on one formula, each on a line of its own after `where`; with values, also those
// the values give.
std::size_t WriteFindings(std::ostream& out, const std::string& where, const std::string& formula,
                          const std::optional<LintValues>& values = std::nullopt) {
  const std::vector<Finding> findings = values ? Lint(formula, *values) : Lint(formula);
  for (const Finding& f : findings) {
    out << where << ':' << f.position + 1 << ": " << LintCodeName(f.code) << ": " << f.text << '\n';
  }
  return findings.size();
}

// The error a formula ends with: refused when stored, or a syntax error when evaluated with the
// given values (1 for those not given). A domain error depends on the values and is no fault
// of the formula.
int FormulaError(Engine& engine, const std::string& formula, const Options& o) {
  if (const Error error = engine.SetForm(1, formula); error != Error::kNone) return ErrorNumber(error);
  double y = o.y.value_or(1.0), z = o.z.value_or(1.0);
  engine.InsYZ(1, &y, &z);
  static_cast<void>(engine.CalcForm(1, o.x.value_or(1.0)));
  const int error = engine.GetErrNr();
  return error == static_cast<int>(Error::kSyntax) ? error : 0;
}

}  // namespace

int CheckFile(const Options& o, std::ostream& out) {
  Engine engine;
  bool refused = false;
  for (const Line& line : ReadLines(o.formulaFile)) {
    const std::string where = Where(o.formulaFile, line.number);
    if (const int error = FormulaError(engine, line.text, o); error != 0) {
      out << where << ": " << LibraryErrorText(error) << '\n';
      refused = true;
    }
    WriteFindings(out, where, line.text, LintValues{o.x, o.y, o.z});
  }
  return refused ? kFormulaRejected : kSuccess;
}

int LintFormulas(const Options& o, std::ostream& out) {
  std::size_t findings = 0;
  if (!o.formulaFile.empty()) {
    const std::vector<Line> lines = ReadLines(o.formulaFile);
    if (lines.empty() && o.formulaFile == "-") throw ToolError(kUsage, "lint needs a FORMULA or --file FILE; standard input holds none");
    for (const Line& line : lines) findings += WriteFindings(out, Where(o.formulaFile, line.number), line.text);
  }
  for (std::size_t i = 0; i < o.formulas.size(); ++i) {
    findings += WriteFindings(out, "formula " + std::to_string(i + 1), o.formulas[i]);
  }
  return findings > 0 ? kFormulaRejected : kSuccess;
}

}  // namespace kalvor::cli
