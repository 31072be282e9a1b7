#include "numbers.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include "tool.hpp"

namespace kalvor::cli {
namespace {

// Enough for any double in fixed notation with up to 340 decimals.
using NumberBuffer = std::array<char, 720>;

constexpr long kMaxPoints = 1'000'000;

// Grid points are computed as from + i * step, whose last bits are noise (0.1 * 3 is
// 0.30000000000000004). Rounding each to 15 significant digits of the range's largest end gives
// back the decimal the user meant; the library keeps only 16 digits of X anyway.
double Tidy(double value, double scale) {
  if (scale == 0.0 || !std::isfinite(scale)) return value;
  const int decimals = 14 - static_cast<int>(std::floor(std::log10(scale)));
  if (decimals <= 0 || decimals > 340) return value;
  double tidy = value;
  const std::string text = FixedText(value, decimals);
  std::from_chars(text.data(), text.data() + text.size(), tidy);
  return tidy + 0.0;  // no negative zero
}

long StepCount(double from, double to, double step) {
  const double intervals = (to - from) / step;
  if (step == 0.0 || !std::isfinite(intervals) || intervals < -1e-9) {
    throw ToolError(kUsage, "--step must be a non-zero number leading from --from to --to");
  }
  if (intervals >= kMaxPoints) throw ToolError(kUsage, "the range holds too many points");
  return static_cast<long>(std::floor(intervals + 1e-9)) + 1;
}

}  // namespace

std::optional<double> ParseNumber(std::string_view text) {
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::string NumberText(double value) {
  NumberBuffer buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::string FixedText(double value, int decimals) {
  NumberBuffer buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return NumberText(value);
  return std::string(buffer.data(), result.ptr);
}

std::vector<double> Grid(double from, double to, std::optional<double> step, long points) {
  if (!std::isfinite(from) || !std::isfinite(to)) {
    throw ToolError(kUsage, "--from and --to must be finite numbers");
  }
  if (!step && (points < 1 || points > kMaxPoints)) {
    throw ToolError(kUsage, "--points must be between 1 and 1000000");
  }
  const long count = step ? StepCount(from, to, *step) : points;
  const double spacing = step ? *step : (count > 1 ? (to - from) / static_cast<double>(count - 1) : 0.0);
  const double scale = std::max(std::fabs(from), std::fabs(to));
  std::vector<double> xs;
  xs.reserve(static_cast<std::size_t>(count));
  for (long i = 0; i < count; ++i) xs.push_back(Tidy(from + static_cast<double>(i) * spacing, scale));
  if (!step && count > 1) xs.back() = to;
  return xs;
}

}  // namespace kalvor::cli
