#include "table.hpp"

#include <string>

#include "numbers.hpp"
#include "tool.hpp"

namespace kalvor::cli {
namespace {

// The longest shortest-form double, "-2.2250738585072014e-308", and two blanks.
constexpr std::size_t kColumn = 26;

std::string Padded(std::string text) {
  text.resize(std::max(text.size(), kColumn), ' ');
  return text;
}

}  // namespace

void WriteTable(std::ostream& out, std::span<const double> xs, const Results& results) {
  out << Padded("x") << "value\n";
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const int error = results.errors[i];
    out << Padded(NumberText(xs[i]))
        << (error == 0 ? NumberText(results.values[i]) : LibraryErrorText(error)) << '\n';
  }
}

void WriteCsv(std::ostream& out, std::span<const double> xs, const Results& results) {
  out << "x,value,error\n";
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const int error = results.errors[i];
    out << NumberText(xs[i]) << ',' << (error == 0 ? NumberText(results.values[i]) : "") << ','
        << std::to_string(error) << '\n';
  }
}

}  // namespace kalvor::cli
