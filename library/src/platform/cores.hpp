// How many cores the process may run on, asked once here for the whole library.
#ifndef KALVOR_CORES_HPP
#define KALVOR_CORES_HPP

namespace kalvor::detail {

// The CPUs of the process's affinity mask where the system has one (a container or `taskset`
// may give fewer than the machine has), the hardware's count elsewhere; at least 1.
unsigned CoresOfProcess() noexcept;

}  // namespace kalvor::detail

#endif
