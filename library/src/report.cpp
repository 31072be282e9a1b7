#include "report.hpp"

#include "engine_state.hpp"
#include "language/errors.hpp"

namespace kalvor::detail {

std::string Report(State& state) {
  if (state.reportedError != 0) return {};
  state.reportedError = state.pendingError;
  state.pendingError = 0;
  if (state.owner == nullptr || !state.presenter) return {};
  const std::string_view text = ErrorText(state.reportedError, Encoding::kWindows1252).substr(0, kMaxMessage);
  try {
    state.presenter(state.owner, state.active, text, MessageCaption(Encoding::kWindows1252).substr(0, kMaxMessage));
  } catch (...) {
    // A failing presenter must not take the library down; the error stays latched.
  }
  return {};
}

void Raise(State& state, std::int16_t error) {
  state.pendingError = error;
  state.eval.text = Report(state);
}

}  // namespace kalvor::detail
