// The slot table and the frames of the calls that store formulas, substitute Y and Z and read
// the latched error (klv_SetFDim, klv_SetForm, klv_InsYZ, klv_GetErrNr).
#ifndef KALVOR_SLOTS_HPP
#define KALVOR_SLOTS_HPP

#include <cstdint>

#include "kalvor.hpp"

namespace kalvor::detail {

struct State;

// A fresh table of `count` empty slots.
void CreateSlots(State& state, std::int16_t count);

// Normalises the caller's text into slot `index`; a rejected text is reported and cleared in place.
void StoreFormula(State& state, std::int16_t index, char* text, std::int16_t length, Window owner);

// Writes Y and Z into the slot's code (from its template, after the first time).
void SubstituteYZ(State& state, std::int16_t index, double* y, double* z);

// The latched error number, which is cleared.
std::int32_t TakeError(State& state);

}  // namespace kalvor::detail

#endif
