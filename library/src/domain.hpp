// The domain checks of the operations, for the text evaluator and the compiled form alike.
#ifndef KALVOR_DOMAIN_HPP
#define KALVOR_DOMAIN_HPP

#include <cmath>
#include <cstdint>

#include "state.hpp"

namespace kalvor::detail {

inline constexpr double kFactorialLimit = 150;

// The check that guards an operation; 0 when it may be computed. Inlined, like Compute, so that an
// operation instantiated for one operator keeps only its own case.
[[gnu::always_inline]] inline std::int16_t DomainError(char op, double a, double b) {
  switch (op) {
    case '/': return b == 0 ? kDivisionByZero : kNoError;
    case '^': return a == 0 && b <= 0 ? kZeroPower : kNoError;
    case '!':
      if (a > kFactorialLimit) return kFactorialTooLarge;
      return a < 0 || a - std::trunc(a) != 0 ? kFactorialDomain : kNoError;
    case 'q': return b < 0 ? kNegativeRoot : kNoError;
    case 'b': return std::fabs(b) > 1 ? kArcSineDomain : kNoError;
    case 'd': return std::fabs(b) > 1 ? kArcCosineDomain : kNoError;
    case 'l':
    case 'm':
    case 'n': return b <= 0 ? kLogarithmDomain : kNoError;
    case 'i': return b < 1 ? kAreaCosineDomain : kNoError;
    case 'j': return std::fabs(b) >= 1 ? kAreaTangentDomain : kNoError;
    case 'k': return std::fabs(b) <= 1 ? kAreaCotangentDomain : kNoError;
    default: return kNoError;
  }
}

}  // namespace kalvor::detail

#endif
