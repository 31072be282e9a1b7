// The values of a run as a text table, CSV or JSON, written row by row as they come.
#ifndef KALVOR_CLI_TABLE_HPP
#define KALVOR_CLI_TABLE_HPP

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace kalvor::cli {

// One value: a formula (as typed, UTF-8) at one X, or the formula's refusal.
struct Row {
  long line = 0;  // of the formula in its file; 0 for a formula from the command line
  std::string_view formula;
  double x = 0.0;
  double value = 0.0;
  int error = 0;
};

// Which columns vary, and how numbers are written.
struct Layout {
  bool formulaColumn = false;
  bool xColumn = true;
  std::size_t formulaWidth = 0;  // the widest formula as a terminal shows it
  int digits = 0;  // significant digits of a value; 0 for the shortest exact text
  char separator = ',';
  bool decimalComma = false;
};

// The text of a value as the layout writes it (the shortest exact form, or so many digits).
std::string ValueText(double value, const Layout& layout);

// How many columns a terminal gives a UTF-8 text: one per character, none for a combining
// mark or a byte order mark, two for a wide (East Asian) character.
std::size_t DisplayWidth(std::string_view utf8);

// Writes rows as they come. End closes the output; Fail closes it after an error that ends the
// run (JSON stays valid: the error becomes its last element).
class RowWriter {
 public:
  virtual ~RowWriter() = default;
  virtual void Add(const Row& row) = 0;
  virtual void End() {}
  virtual void Fail(int status, const std::string& message) {
    static_cast<void>(status), static_cast<void>(message);
    End();
  }
};

// Aligned columns (a failed value shows its error number and German text); CSV with a header
// line and one row per value: formula (quoted where it must be), x, value (empty where the
// error number is not 0), error; JSON: an array of objects {"line", "formula", "x", "value",
// "error", "message"}, where a value that is no finite number is the string "inf", "-inf" or
// "nan" and a failed one null.
std::unique_ptr<RowWriter> TableWriter(std::ostream& out, const Layout& layout);
std::unique_ptr<RowWriter> CsvWriter(std::ostream& out, const Layout& layout);
std::unique_ptr<RowWriter> JsonWriter(std::ostream& out, const Layout& layout);

}  // namespace kalvor::cli

#endif
