/*
 * Reads text from a file or standard input line by line, dropping line ends, a leading UTF-8 byte
 * order mark, blank lines and lines whose first non-blank character is "#", and builds two readers
 * and a watcher on top of that. LineReader owns the stream and the count of physical lines read;
 * ValueReader trims each kept line and parses it as one finite number. ValueTextWatch counts the
 * values whose 16-digit text parses back to another number, keeps the first such value's wording,
 * and prints one warning when Report is called.
 */
#include "input.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <iostream>

#include "kalvor.hpp"
#include "numbers.hpp"
#include "tool.hpp"

namespace kalvor::cli {
namespace {

std::string Name(const std::string& path) { return path == "-" ? "standard input" : path; }

bool Blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

LineReader::LineReader(const std::string& path) : path_(path) { Rewind(); }

void LineReader::Rewind() {
  number_ = 0;
  // Standard input cannot be reopened: for "-" only the line count restarts, and reading goes on
  // from wherever the stream stands.
  if (path_ == "-") return;
  file_.close();
  file_.clear();
  file_.open(path_, std::ios::binary);
  if (!file_) throw ToolError(kNoInput, "cannot read " + path_ + ": " + std::strerror(errno));
}

std::optional<Line> LineReader::Next() {
  std::istream& in = path_ == "-" ? std::cin : file_;
  std::string text;
  while (std::getline(in, text)) {
    ++number_;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (number_ == 1 && text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);  // a UTF-8 byte order mark
    if (Blank(text) || text[text.find_first_not_of(" \t")] == '#') continue;
    return Line{number_, std::move(text)};
  }
  if (in.bad()) throw ToolError(kNoInput, "cannot read " + Name(path_));
  return std::nullopt;
}

std::vector<Line> ReadLines(const std::string& path) {
  LineReader reader(path);
  std::vector<Line> lines;
  while (std::optional<Line> line = reader.Next()) lines.push_back(std::move(*line));
  return lines;
}

std::optional<double> ValueReader::Next() {
  const std::optional<Line> line = lines_.Next();
  if (!line) return std::nullopt;
  // LineReader never returns a blank line, so both positions exist; "  2.5 \t" is trimmed to "2.5"
  // before parsing, and the error message quotes the trimmed text.
  const std::size_t first = line->text.find_first_not_of(" \t"), last = line->text.find_last_not_of(" \t");
  const std::string number = line->text.substr(first, last - first + 1);
  const std::optional<double> value = ParseNumber(number);
  if (!value || !std::isfinite(*value)) {
    throw ToolError(kUsage, Name(path_) + ":" + std::to_string(line->number) + ": \"" + number + "\" is not a finite number");
  }
  return value;
}

void ValueTextWatch::See(double value) {
  const std::string text = ValueText(value);
  if (ParseNumber(text) == value) return;
  if (count_++ == 0) first_ = std::string(name_) + " = " + NumberText(value) + " reaches the formula as " + text;
}

void ValueTextWatch::Report() const {
  if (count_ == 0) return;
  std::cerr << "kalvor: warning: " << first_ << " (a text of 16 significant digits)";
  if (count_ > 1) std::cerr << "; so do " << count_ - 1 << " more values of " << name_;
  std::cerr << '\n';
}

}  // namespace kalvor::cli
