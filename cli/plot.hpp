// A range of values drawn as an SVG image.
#ifndef KALVOR_CLI_PLOT_HPP
#define KALVOR_CLI_PLOT_HPP

#include <span>
#include <string>
#include <string_view>

#include "kalvor.hpp"

namespace kalvor::cli {

// The curve of the values over X in a frame with ticks and tick labels on both axes, the zero
// lines where they fall inside, and `title` (UTF-8) above. Failed points and infinities leave
// gaps. Needs at least one finite value.
std::string SvgPlot(std::string_view title, std::span<const double> xs, const Results& results);

}  // namespace kalvor::cli

#endif
