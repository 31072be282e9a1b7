/*
 * Counts values as a run advances and, only when wanted and standard error is a terminal, redraws
 * one status line in place. Erase clears that line, and the destructor calls Erase so the line is
 * gone at the end.
 */
#include "progress.hpp"

#include <unistd.h>

#include <cstdio>

namespace kalvor::cli {

Progress::Progress(bool wanted, std::optional<std::uint64_t> total)
    : enabled_(wanted && isatty(STDERR_FILENO)), total_(total), start_(Clock::now()), shown_(start_) {}

Progress::~Progress() { Erase(); }

void Progress::Advance(std::uint64_t values) {
  done_ += values;
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  // Nothing is drawn in the first 500 ms. After that, a line already shown is redrawn at most
  // every 200 ms, while the first draw needs no wait.
  if (now - start_ < std::chrono::milliseconds(500) || (visible_ && now - shown_ < std::chrono::milliseconds(200))) return;
  shown_ = now;
  visible_ = true;
  const auto count = static_cast<unsigned long long>(done_);
  // A total of 0 takes the plain form, which avoids dividing by zero. A total of 1000 with 250
  // done shows 25%.
  if (total_ && *total_ > 0) {
    std::fprintf(stderr, "\rkalvor: %llu of %llu values (%d%%)\033[K", count, static_cast<unsigned long long>(*total_),
                 static_cast<int>(100.0 * static_cast<double>(done_) / static_cast<double>(*total_)));
  } else {
    std::fprintf(stderr, "\rkalvor: %llu values\033[K", count);
  }
  std::fflush(stderr);
}

void Progress::Erase() {
  if (!visible_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  visible_ = false;
}

}  // namespace kalvor::cli
