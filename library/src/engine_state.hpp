// The state of one engine: its formula slots, the error latch, the message owner and the text
// evaluator's position. Every stage takes the State it works on; independent engines share nothing.
#ifndef KALVOR_ENGINE_STATE_HPP
#define KALVOR_ENGINE_STATE_HPP

#include <cstdint>
#include <string>
#include <vector>

#include "compiled/program.hpp"
#include "kalvor.hpp"
#include "text/text_evaluator.hpp"

namespace kalvor::detail {

struct Slot {
  std::string code;     // working code: what the evaluator reads
  std::string pattern;  // template: the code with y and z still in place
  std::int16_t patternTaken = 0;
  Program program;  // the code compiled; reset whenever the code changes
};

struct State {
  std::int16_t slotsCreated = 0;
  std::int16_t slotCount = 0;
  std::vector<Slot> slots;  // slots[i - 1] is slot i

  std::int16_t pendingError = 0;
  std::int16_t reportedError = 0;
  Window owner = nullptr;
  Window active = nullptr;
  Presenter presenter;

  Evaluation eval;

  State();
  bool ValidIndex(std::int16_t index) const { return index >= 1 && index <= slotCount; }
  Slot& SlotAt(std::int16_t index) { return slots[static_cast<std::size_t>(index - 1)]; }
};

}  // namespace kalvor::detail

#endif
