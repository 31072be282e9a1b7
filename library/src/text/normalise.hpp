// Normalisation: folds a formula text into formula code by whole-text substitutions, with the
// syntax checks (check.hpp) at their fixed points in between.
#ifndef KALVOR_NORMALISE_HPP
#define KALVOR_NORMALISE_HPP

#include <cstdint>
#include <string>
#include <string_view>

namespace kalvor::detail {

// Returns 0 and the formula code in `text`, or the number of the first failing check.
std::int16_t Normalise(std::string& text);

}  // namespace kalvor::detail

#endif
