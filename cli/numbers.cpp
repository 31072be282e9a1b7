#include "numbers.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "tool.hpp"

namespace kalvor::cli {
namespace {

// Enough for any double in fixed notation with up to 340 decimals.
using NumberBuffer = std::array<char, 720>;

// A count of points that a double still counts exactly.
constexpr double kMaxCount = 9007199254740992.0;  // 2^53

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

std::uint64_t StepCount(double from, double to, double step) {
  const double intervals = (to - from) / step;
  if (step == 0.0 || !std::isfinite(intervals) || intervals < -1e-9) {
    throw ToolError(kUsage, "--step must be a non-zero number leading from --from to --to");
  }
  if (intervals >= kMaxCount - 1) throw ToolError(kUsage, "the range holds more points than a double counts (2^53)");
  return static_cast<std::uint64_t>(std::floor(intervals + 1e-9)) + 1;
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
  if (std::isnan(value)) return "nan";  // one spelling, whatever the sign bit says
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

Grid::Grid(double from, double to, std::optional<double> step, long points) : from_(from), to_(to) {
  if (!std::isfinite(from) || !std::isfinite(to)) {
    throw ToolError(kUsage, "--from and --to must be finite numbers");
  }
  if (!step && points < 1) throw ToolError(kUsage, "--points must be at least 1");
  count_ = step ? StepCount(from, to, *step) : static_cast<std::uint64_t>(points);
  spacing_ = step ? *step : (count_ > 1 ? (to - from) / static_cast<double>(count_ - 1) : 0.0);
  scale_ = std::max(std::fabs(from), std::fabs(to));
  lastIsTo_ = !step && count_ > 1;
}

double Grid::At(std::uint64_t i) const {
  if (lastIsTo_ && i == count_ - 1) return to_;
  return Tidy(from_ + static_cast<double>(i) * spacing_, scale_);
}

}  // namespace kalvor::cli
