// The playground's module: one call that takes what the user typed and returns, as JSON, all the
// page shows: the value or the error, the linter's findings, the translations, a table and the
// plot (the tool's SVG code). Built with emscripten by scripts/playground.sh.
#include <cmath>
#include <cstdint>
#include <optional>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "kalvor.hpp"
#include "numbers.hpp"
#include "plot.hpp"

namespace {

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// A double as JSON: null for an infinity or NaN, which JSON lacks.
std::string Number(double value) {
  if (!std::isfinite(value)) return "null";
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::string Findings(std::string_view formula) {
  std::string out = "[";
  for (const kalvor::Finding& f : kalvor::Lint(formula, kalvor::Encoding::kUtf8)) {
    if (out.size() > 1) out += ",";
    out += "{\"position\":" + std::to_string(f.position) + ",\"code\":" + Quoted(kalvor::LintCodeName(f.code)) +
           ",\"text\":" + Quoted(f.text) + "}";
  }
  return out + "]";
}

std::string Translations(std::string_view formula) {
  std::string out = "{";
  for (kalvor::Notation n : {kalvor::Notation::kLatex, kalvor::Notation::kPython, kalvor::Notation::kC,
                             kalvor::Notation::kSpreadsheet}) {
    const kalvor::Translation t = kalvor::Translate(formula, n, kalvor::Encoding::kUtf8);
    if (out.size() > 1) out += ",";
    out += Quoted(kalvor::NotationName(n)) + ":{\"text\":" + Quoted(t.text) + ",\"reason\":" + Quoted(t.reason) + "}";
  }
  return out + "}";
}

std::string Error(int number) {
  return "{\"number\":" + std::to_string(number) + ",\"text\":" + Quoted(kalvor::ErrorTextUtf8(number)) + "}";
}

}  // namespace

extern "C" {

// Everything the page shows for one state of its fields, as JSON.
const char* kw_run(const char* formula, double x, double y, double z, double from, double to, int points) {
  static std::string out;
  kalvor::Engine engine;
  engine.SetPresenter({});
  out = "{\"findings\":" + Findings(formula) + ",\"translations\":" + Translations(formula);
  const int stored = kalvor::ErrorNumber(engine.SetForm(1, formula, kalvor::Encoding::kUtf8));
  if (stored != 0) {
    out += ",\"stored\":" + Error(stored) + "}";
    return out.c_str();
  }
  engine.InsYZ(1, &y, &z);
  const double value = engine.CalcForm(1, x);
  const int error = engine.GetErrNr();
  out += ",\"code\":" + Quoted(engine.FormulaCode(1));
  out += error != 0 ? ",\"error\":" + Error(error) : ",\"value\":" + Number(value) + ",\"valueText\":" + Quoted(kalvor::ValueText(value));
  std::vector<double> xs;
  if (std::isfinite(from) && std::isfinite(to)) {  // the only ranges the grid refuses
    const kalvor::cli::Grid grid(from, to, std::nullopt, points < 2 ? 2 : points);
    for (std::uint64_t i = 0; i < grid.count(); ++i) xs.push_back(grid.At(i));
  }
  const kalvor::Results results = engine.CalcForm(1, std::span<const double>(xs));
  out += ",\"table\":[";
  bool finite = false;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    out += (i ? ",[" : "[") + Number(xs[i]) + "," + Number(results.values[i]) + "," + std::to_string(results.errors[i]) + "]";
    finite = finite || (results.errors[i] == 0 && std::isfinite(results.values[i]));
  }
  out += "]";
  // The plot breaks the curve where it jumps (a pole), asking the formula between two points.
  const kalvor::cli::Probe probe = [&engine](double at) -> std::optional<double> {
    const double v = engine.CalcForm(1, at);
    if (engine.GetErrNr() != 0) return std::nullopt;
    return v;
  };
  if (finite) out += ",\"svg\":" + Quoted(kalvor::cli::SvgPlot(formula, xs, results, probe));
  out += "}";
  return out.c_str();
}

}
