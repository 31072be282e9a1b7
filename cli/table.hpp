// The values of a run as a text table, CSV or JSON.
#ifndef KALVOR_CLI_TABLE_HPP
#define KALVOR_CLI_TABLE_HPP

#include <ostream>
#include <string>
#include <vector>

namespace kalvor::cli {

// One value: a formula (as typed, UTF-8) at one X, or the formula's refusal.
struct Row {
  long line = 0;  // of the formula in its file; 0 for a formula from the command line
  std::string formula;
  double x = 0.0;
  double value = 0.0;
  int error = 0;
};

// Which columns vary, and how numbers are written.
struct Layout {
  bool formulaColumn = false;
  bool xColumn = true;
  int digits = 0;  // significant digits of a value; 0 for the shortest exact text
  char separator = ',';
  bool decimalComma = false;
};

// The text of a value as the layout writes it (the shortest exact form, or so many digits).
std::string ValueText(double value, const Layout& layout);

// Aligned columns; a failed value shows its error number and German text.
void WriteTable(std::ostream& out, const std::vector<Row>& rows, const Layout& layout);

// A header line, then one row per value: formula (quoted where it must be), x, value (empty
// where the error number is not 0), error.
void WriteCsv(std::ostream& out, const std::vector<Row>& rows, const Layout& layout);

// An array of objects {"line", "formula", "x", "value", "error", "message"}; a value that is no
// finite number is the string "inf", "-inf" or "nan", a failed one null.
void WriteJson(std::ostream& out, const std::vector<Row>& rows, const Layout& layout);

}  // namespace kalvor::cli

#endif
