// A range of values drawn as an SVG image.
#ifndef KALVOR_CLI_PLOT_HPP
#define KALVOR_CLI_PLOT_HPP

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kalvor.hpp"

namespace kalvor::cli {

// The curve of the values over X in a frame with ticks and tick labels on both axes, the zero
// lines where they fall inside, and `title` (UTF-8) above. Failed points and infinities leave
// gaps, and so do jumps: where the curve between two neighbouring points is no continuous
// stretch (a pole, as of TAN at 90°, or a step), which `probe` (the formula's value at an X, or
// nothing where it fails) tells by halving the interval. Needs at least one finite value.
using Probe = std::function<std::optional<double>(double x)>;
std::string SvgPlot(std::string_view title, std::span<const double> xs, const Results& results, const Probe& probe);

}  // namespace kalvor::cli

#endif
