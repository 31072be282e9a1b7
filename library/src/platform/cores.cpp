/*
 * Counts the CPUs this process may run on, from its Linux affinity mask when readable, else the
 * hardware's count.
 */
#include "platform/cores.hpp"

#include <thread>

#if defined(__linux__)
#  include <sched.h>
#endif

namespace kalvor::detail {

unsigned CoresOfProcess() noexcept {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
#endif
  const unsigned count = std::thread::hardware_concurrency();
  // Zero means unknown; report one.
  return count > 0 ? count : 1;
}

}  // namespace kalvor::detail
