/*
 * Builds three constant tables of operation functions, one entry per row of kOperators: the row on
 * the x87 unit, and the row in doubles without and with fused multiply-add. The two lookups find
 * an operator's row with IndexOf and return that row's entry.
 */
#include "compiled/apply.hpp"

#include <array>
#include <utility>

namespace kalvor::detail {
namespace {

template <std::size_t row>
std::int16_t ApplyOnX87At(double* a, const double* b) {
  return ApplyOnX87(kOperators[row], a, b);
}

template <std::size_t row>
std::int16_t ApplyInDoublesAt(double* a, const double* b) {
  return ApplyInDoubles<row, kFusedEverywhere>(a, b);
}

template <std::size_t row>
KALVOR_FMA_TARGET std::int16_t ApplyInDoublesFusedAt(double* a, const double* b) {
  return ApplyInDoubles<row, true>(a, b);
}

// One instance per row of the table; nullptr for the rows without a form in doubles.
template <std::size_t... row>
constexpr std::array<Operation, kOperators.size()> OnX87Instances(std::index_sequence<row...>) {
  return {&ApplyOnX87At<row>...};
}

// The if constexpr keeps ApplyInDoubles from being instantiated for rows with no form in doubles,
// where its static_assert would fail; those rows get nullptr instead.
template <std::size_t row, bool fused>
constexpr Operation InDoublesInstance() {
  if constexpr (!kOperators[row].inDoubles.exists) {
    return nullptr;
  } else if constexpr (fused) {
    return &ApplyInDoublesFusedAt<row>;
  } else {
    return &ApplyInDoublesAt<row>;
  }
}

template <bool fused, std::size_t... row>
constexpr std::array<Operation, kOperators.size()> InDoublesInstances(std::index_sequence<row...>) {
  return {InDoublesInstance<row, fused>()...};
}

// Indices 0 to kOperators.size()-1, so a table's position matches the row index IndexOf returns.
constexpr auto kRows = std::make_index_sequence<kOperators.size()>();
constexpr auto kOnX87 = OnX87Instances(kRows);
constexpr auto kInDoublesPlain = InDoublesInstances<false>(kRows);
constexpr auto kInDoublesFused = InDoublesInstances<true>(kRows);

}  // namespace

Operation ApplyOnX87Function(const Operator& op) { return kOnX87[IndexOf(op)]; }

Operation ApplyInDoublesFunction(const Operator& op) {
  // The table is chosen at each call: a step that already holds a pointer keeps it when
  // useFusedMultiplyAdd changes.
  return useFusedMultiplyAdd ? kInDoublesFused[IndexOf(op)] : kInDoublesPlain[IndexOf(op)];
}

}  // namespace kalvor::detail
