#include "input.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>

#include "kalvor.hpp"
#include "numbers.hpp"
#include "tool.hpp"

namespace kalvor::cli {
namespace {

std::string Name(const std::string& path) { return path == "-" ? "standard input" : path; }

bool Blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

std::vector<Line> ReadLines(const std::string& path) {
  std::ifstream file;
  if (path != "-") {
    file.open(path, std::ios::binary);
    if (!file) throw ToolError(kNoInput, "cannot read " + path + ": " + std::strerror(errno));
  }
  std::istream& in = path == "-" ? std::cin : file;
  std::vector<Line> lines;
  std::string text;
  for (long number = 1; std::getline(in, text); ++number) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (Blank(text) || text[text.find_first_not_of(" \t")] == '#') continue;
    lines.push_back({number, text});
  }
  if (in.bad()) throw ToolError(kNoInput, "cannot read " + Name(path));
  return lines;
}

std::vector<double> ReadValues(const std::string& path) {
  std::vector<double> values;
  for (const Line& line : ReadLines(path)) {
    const std::size_t first = line.text.find_first_not_of(" \t"), last = line.text.find_last_not_of(" \t");
    const std::string number = line.text.substr(first, last - first + 1);
    const std::optional<double> value = ParseNumber(number);
    if (!value || !std::isfinite(*value)) {
      throw ToolError(kUsage, Name(path) + ":" + std::to_string(line.number) + ": \"" + number + "\" is not a finite number");
    }
    values.push_back(*value);
  }
  return values;
}

void WarnAboutValueTexts(const char* name, const std::vector<double>& values) {
  std::size_t count = 0;
  std::string first;
  for (const double value : values) {
    const std::string text = ValueText(value);
    if (ParseNumber(text) == value) continue;
    if (count++ == 0) {
      first = std::string(name) + " = " + NumberText(value) + " reaches the formula as " + text;
    }
  }
  if (count == 0) return;
  std::cerr << "kalvor: warning: " << first << " (a text of 16 significant digits)";
  if (count > 1) std::cerr << "; so do " << count - 1 << " more values of " << name;
  std::cerr << '\n';
}

}  // namespace kalvor::cli
