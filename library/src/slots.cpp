// The slot table and the frames of the calls that store formulas and report their errors.
#include <cstring>
#include <new>

#include "state.hpp"

namespace kalvor::detail {
namespace {

// The caller's text in its two forms: zero-terminated and cut to `length` (other negative
// lengths take it whole), or, for length -1, behind a count byte.
std::string TakeText(const char* text, int16_t length) {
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

void SetFDim(State& state, int16_t count) {
  std::vector<Slot> fresh(count > 0 ? static_cast<std::size_t>(count) : 0);
  state.slots.swap(fresh);
  state.slotCount = count;
  state.slotsCreated = 1;
}

void SetForm(State& state, int16_t index, char* text, int16_t length, Window owner) {
  state.owner = owner;
  state.active = ActiveWindow();
  state.reportedError = 0;
  if (state.slotsCreated == 0) SetFDim(state, 1);
  if (!state.ValidIndex(index)) {
    state.pendingError = kBadIndex;
    Report(state);
  } else {
    Slot& slot = state.SlotAt(index);
    slot.patternTaken = 0;
    std::string code;
    int16_t error = kNoError;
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

int32_t GetErrNr(State& state) {
  const int32_t error = state.reportedError;
  state.reportedError = 0;
  return error;
}

}  // namespace kalvor::detail
