#include "table.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "kalvor.hpp"
#include "numbers.hpp"
#include "tool.hpp"

namespace kalvor::cli {
namespace {

// The longest shortest-form double, "-2.2250738585072014e-308", and two blanks.
constexpr std::size_t kColumn = 26;

std::string Padded(std::string text, std::size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

std::string CsvNumber(std::string text, const Layout& layout) {
  if (layout.decimalComma) std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

// A CSV field in double quotes where it holds the separator, a quote or a line break.
std::string CsvField(const std::string& text, char separator) {
  if (text.find_first_of(std::string{separator, '"', '\n', '\r'}) == std::string::npos) return text;
  std::string out = "\"";
  for (const char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string JsonNumber(double value, const Layout& layout) {
  const std::string text = ValueText(value, layout);
  return std::isfinite(value) ? text : JsonString(text);
}

}  // namespace

std::string ValueText(double value, const Layout& layout) {
  if (layout.digits == 0 || !std::isfinite(value)) return NumberText(value);
  std::array<char, 64> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::general, layout.digits);
  return std::string(buffer.data(), result.ptr);
}

void WriteTable(std::ostream& out, const std::vector<Row>& rows, const Layout& layout) {
  std::size_t formulaWidth = 9;
  for (const Row& r : rows) formulaWidth = std::max(formulaWidth, r.formula.size() + 2);
  if (layout.formulaColumn) out << Padded("formula", formulaWidth);
  if (layout.xColumn) out << Padded("x", kColumn);
  out << "value\n";
  for (const Row& r : rows) {
    if (layout.formulaColumn) out << Padded(r.formula, formulaWidth);
    if (layout.xColumn) out << Padded(NumberText(r.x), kColumn);
    out << (r.error == 0 ? ValueText(r.value, layout) : LibraryErrorText(r.error)) << '\n';
  }
}

void WriteCsv(std::ostream& out, const std::vector<Row>& rows, const Layout& layout) {
  const char s = layout.separator;
  if (layout.formulaColumn) out << "formula" << s;
  if (layout.xColumn) out << "x" << s;
  out << "value" << s << "error\n";
  for (const Row& r : rows) {
    if (layout.formulaColumn) out << CsvField(r.formula, s) << s;
    if (layout.xColumn) out << CsvNumber(NumberText(r.x), layout) << s;
    out << (r.error == 0 ? CsvNumber(ValueText(r.value, layout), layout) : "") << s << r.error << '\n';
  }
}

void WriteJson(std::ostream& out, const std::vector<Row>& rows, const Layout& layout) {
  out << "[";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    out << (i == 0 ? "\n" : ",\n") << "  {";
    if (layout.formulaColumn) out << "\"line\": " << r.line << ", \"formula\": " << JsonString(r.formula) << ", ";
    if (layout.xColumn) out << "\"x\": " << JsonNumber(r.x, Layout{}) << ", ";
    out << "\"value\": " << (r.error == 0 ? JsonNumber(r.value, layout) : "null") << ", \"error\": " << r.error;
    if (r.error != 0) out << ", \"message\": " << JsonString(ErrorTextUtf8(r.error));
    out << "}";
  }
  out << (rows.empty() ? "]\n" : "\n]\n");
}

}  // namespace kalvor::cli
