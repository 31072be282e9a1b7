#include "slots.hpp"

#include <cstring>
#include <new>

#include "engine_state.hpp"
#include "language/errors.hpp"
#include "platform/presenter.hpp"
#include "report.hpp"
#include "text/normalise.hpp"
#include "text/value_text.hpp"

namespace kalvor::detail {
namespace {

// The caller's text in its two forms: zero-terminated and cut to `length` (other negative
// lengths take it whole), or, for length -1, behind a count byte.
std::string TakeText(const char* text, std::int16_t length) {
  if (text == nullptr) return {};
  if (length == -1) {
    const auto count = static_cast<unsigned char>(text[0]);
    return count == 0 ? std::string() : std::string(text + 1, strnlen(text + 1, count));
  }
  if (length >= 0) return std::string(text, strnlen(text, static_cast<std::size_t>(length)));
  return std::string(text);
}

// A rejected text is overwritten with zero bytes up to and including its terminator.
void ClearText(char* text) {
  if (text != nullptr) std::memset(text, 0, std::strlen(text) + 1);
}

}  // namespace

State::State() : presenter(DefaultPresenter()) {}

void CreateSlots(State& state, std::int16_t count) {
  std::vector<Slot> fresh(count > 0 ? static_cast<std::size_t>(count) : 0);
  state.slots.swap(fresh);
  state.slotCount = count;
  state.slotsCreated = 1;
}

void StoreFormula(State& state, std::int16_t index, char* text, std::int16_t length, Window owner) {
  state.owner = owner;
  state.active = ActiveWindow();
  state.reportedError = 0;
  if (state.slotsCreated == 0) CreateSlots(state, 1);
  if (!state.ValidIndex(index)) {
    state.pendingError = kBadIndex;
    Report(state);
  } else {
    Slot& slot = state.SlotAt(index);
    slot.patternTaken = 0;
    std::string code;
    std::int16_t error = kNoError;
    try {
      code = TakeText(text, length);
      error = Normalise(code);
    } catch (const std::bad_alloc&) {
      error = kUndefinedFailure;  // a text too large to fold is refused, not half stored
    }
    if (error != kNoError) {
      state.pendingError = error;
      Report(state);
    } else {
      slot.code.swap(code);
      slot.program.compiled = false;
    }
  }
  if (state.reportedError > 0) ClearText(text);
}

std::int32_t TakeError(State& state) {
  const std::int32_t error = state.reportedError;
  state.reportedError = 0;
  return error;
}

void SubstituteYZ(State& state, std::int16_t index, double* y, double* z) {
  if (!state.ValidIndex(index)) {
    state.pendingError = kBadIndex;
    Report(state);
    if (y) *y = 0.0;
    if (z) *z = 0.0;
    return;
  }
  Slot& slot = state.SlotAt(index);
  slot.program.compiled = false;  // the code changes below
  if (slot.patternTaken == 0) {
    slot.pattern = slot.code;
    slot.patternTaken = 1;
  } else {
    slot.code = slot.pattern;
  }
  slot.code = SubstituteValue(slot.code, 'y', y ? *y : 0.0);
  slot.code = SubstituteValue(slot.code, 'z', z ? *z : 0.0);
}

}  // namespace kalvor::detail
