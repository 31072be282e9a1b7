// Numbers on the command line and in the tool's output, independent of the locale.
#ifndef KALVOR_CLI_NUMBERS_HPP
#define KALVOR_CLI_NUMBERS_HPP

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalvor::cli {

// A decimal or scientific number with an optional sign ("-2.5", "+1e3", "inf"); the whole text
// must be the number. Returns nothing for anything else.
std::optional<double> ParseNumber(std::string_view text);

// The shortest text that reads back as exactly the same double ("0.1", "1e+20", "-inf").
std::string NumberText(double value);

// `value` with a fixed number of decimals ("12.50" for 12.5 with 2).
std::string FixedText(double value, int decimals);

// The X values of a range, computed one at a time: every `step` from `from` up to `to` (when
// step is given), else `points` values spread evenly over [from, to] with both ends included.
class Grid {
 public:
  // Throws ToolError (kUsage) for a range that leads nowhere.
  Grid(double from, double to, std::optional<double> step, long points);
  std::uint64_t count() const { return count_; }
  double At(std::uint64_t i) const;

 private:
  double from_, to_, spacing_ = 0.0, scale_ = 0.0;
  std::uint64_t count_ = 0;
  bool lastIsTo_ = false;
};

}  // namespace kalvor::cli

#endif
