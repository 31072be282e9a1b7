// kalvor translate: prints each formula in the notation asked for, one per line, or says on
// standard error why there is none, with the linter's findings.
#include "translate.hpp"

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "kalvor.hpp"
#include "tool.hpp"

namespace kalvor::cli {

// Options are read from argv[2] on. Every argument that is not a --to option counts as a formula,
// so a later --to overrides an earlier one, and a bare --to as the last argument becomes a
// formula.
int RunTranslate(int argc, char** argv) {
  Notation notation = Notation::kPython;
  bool haveNotation = false;
  std::vector<std::string> formulas;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--to" && i + 1 < argc) {
      if (!NotationNamed(argv[++i], &notation)) {
        throw ToolError(kUsage, std::string("unknown notation '") + argv[i] + "': give latex, python, c or spreadsheet");
      }
      haveNotation = true;
    } else if (arg.rfind("--to=", 0) == 0) {
      if (!NotationNamed(arg.substr(5), &notation)) throw ToolError(kUsage, "unknown notation '" + arg.substr(5) + "'");
      haveNotation = true;
    } else {
      formulas.push_back(arg);
    }
  }
  if (!haveNotation || formulas.empty()) throw ToolError(kUsage, "usage: kalvor translate --to latex|python|c|spreadsheet FORMULA...");
  // Each formula is tried even after one fails. Any failure sets the status to kFormulaRejected,
  // while a failed write to standard output instead ends the run with kOutputFailed below.
  int status = kSuccess;
  for (const std::string& formula : formulas) {
    const Translation t = Translate(formula, notation, Encoding::kUtf8);
    if (t.ok()) {
      std::cout << t.text << '\n';
      continue;
    }
    std::cerr << "kalvor: " << formula << ": " << t.reason;
    if (t.error != 0) std::cerr << ": " << LibraryErrorText(t.error);
    std::cerr << '\n';
    // Each linter finding is printed indented under the formula's reason, with its code name.
    for (const Finding& f : t.findings) std::cerr << "  " << LintCodeName(f.code) << ": " << f.text << '\n';
    status = kFormulaRejected;
  }
  // The flush comes first so that a write error shows in the stream state before it is checked.
  std::cout.flush();
  if (!std::cout) throw ToolError(kOutputFailed, "cannot write to standard output");
  return status;
}

}  // namespace kalvor::cli
