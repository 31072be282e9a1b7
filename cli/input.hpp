// Formulas and values of X read from a file or standard input, one per line.
#ifndef KALVOR_CLI_INPUT_HPP
#define KALVOR_CLI_INPUT_HPP

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace kalvor::cli {

struct Line {
  long number;       // 1 for the first line
  std::string text;  // without its line end ("\n" or "\r\n") or a UTF-8 byte order mark
};

// The lines of a file ("-": standard input) that hold something, one at a time: empty lines,
// lines of blanks and lines that begin with "#" are skipped. Throws ToolError (kNoInput) when
// it cannot be read.
class LineReader {
 public:
  explicit LineReader(const std::string& path);
  std::optional<Line> Next();
  // Back to the first line (a file only; standard input is read once).
  void Rewind();

 private:
  std::string path_;
  std::ifstream file_;
  long number_ = 0;
};

// Every line at once.
std::vector<Line> ReadLines(const std::string& path);

// One finite number per line, one at a time. Throws ToolError (kUsage) naming a line that is none.
class ValueReader {
 public:
  explicit ValueReader(const std::string& path) : lines_(path), path_(path) {}
  std::optional<double> Next();
  void Rewind() { lines_.Rewind(); }

 private:
  LineReader lines_;
  std::string path_;
};

// Says on standard error where a value of X, Y or Z reaches the formula as another number: the
// library writes it as a text of 16 significant digits. Of many values of X, the first that
// differs is named with the count of all that do.
class ValueTextWatch {
 public:
  explicit ValueTextWatch(const char* name) : name_(name) {}
  void See(double value);
  void Report() const;  // the warning, if there is one to give

 private:
  const char* name_;  // "X", "Y" or "Z"
  std::uint64_t count_ = 0;
  std::string first_;
};

}  // namespace kalvor::cli

#endif
