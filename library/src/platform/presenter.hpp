// How an error message is shown: a message box on Windows, a line on standard error elsewhere.
#ifndef KALVOR_PRESENTER_HPP
#define KALVOR_PRESENTER_HPP

#include "kalvor.hpp"

namespace kalvor::detail {

Presenter DefaultPresenter();

// The window that is active now (none without a windowing system).
Window ActiveWindow();

}  // namespace kalvor::detail

#endif
