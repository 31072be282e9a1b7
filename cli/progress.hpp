// A progress line on standard error while a long run works, where standard error is a terminal.
#ifndef KALVOR_CLI_PROGRESS_HPP
#define KALVOR_CLI_PROGRESS_HPP

#include <chrono>
#include <cstdint>
#include <optional>

namespace kalvor::cli {

// Shows nothing for the first half second, then "kalvor: N of M values (P%)" (or "N values"
// where the count is not known beforehand), rewritten in place a few times a second and
// erased at the end.
class Progress {
 public:
  Progress(bool wanted, std::optional<std::uint64_t> total);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void Advance(std::uint64_t values);
  void Erase();  // before other text goes to standard error

 private:
  using Clock = std::chrono::steady_clock;
  bool enabled_;
  std::optional<std::uint64_t> total_;
  std::uint64_t done_ = 0;
  Clock::time_point start_, shown_;
  bool visible_ = false;
};

}  // namespace kalvor::cli

#endif
