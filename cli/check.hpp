// kalvor check and kalvor lint: what the library and the linter say about formulas, without
// computing a table.
#ifndef KALVOR_CLI_CHECK_HPP
#define KALVOR_CLI_CHECK_HPP

#include <ostream>

#include "options.hpp"

namespace kalvor::cli {

// Every formula of the file: refused ones as FILE:LINE: error N: text, then the linter's
// findings as FILE:LINE:COLUMN: code: text. Returns kFormulaRejected if any line was refused.
int CheckFile(const Options& o, std::ostream& out);

// The linter's findings on each formula given (or each line of --file). Returns
// kFormulaRejected if there were any.
int LintFormulas(const Options& o, std::ostream& out);

}  // namespace kalvor::cli

#endif
