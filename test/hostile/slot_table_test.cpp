// The largest slot table: 32767 slots each holding a formula and its template, then a new
// dimension. Everything the slots held must be given back, not merely stay reachable.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "exports_session.hpp"

#if defined(__has_feature)
#  if __has_feature(address_sanitizer)
#    define KALVOR_TEST_ASAN 1
#  endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#  define KALVOR_TEST_ASAN 1
#endif

#ifdef KALVOR_TEST_ASAN
// From the sanitizer runtime (GCC ships no header that declares it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#  include <malloc.h>
#endif

namespace kalvor::test {
namespace {

// Bytes the process holds from the heap right now.
std::size_t HeapInUse() {
#ifdef KALVOR_TEST_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;  // small blocks and separately mapped large ones
#endif
}

constexpr int32_t kMostSlots = 32767;
constexpr char kFormula[] = "SIN((X/2)\xB0) + Pi * Y ^ 2 + SQRT(Z)";
constexpr double kValue = 36.17245310524472;  // at X = 180, Y = 3.15, Z = 16

TEST_F(ExportsSession, LargestSlotTableGivesItsMemoryBack) {
  ASSERT_EQ(Store(kFormula), 0);
  const std::size_t before = HeapInUse();

  klv_SetFDim(kMostSlots);
  CallerText text(std::string(kFormula) + '\0');
  double y = 3.15, z = 16;
  for (int32_t slot = 1; slot <= kMostSlots; ++slot) {
    klv_SetForm(slot, text.data(), -2, nullptr);
    klv_InsYZ(slot, &y, &z);
  }
  ASSERT_EQ(klv_GetErrNr(), 0);
  ASSERT_TRUE(text.WrittenOnlyAsAllowed(false));
  const std::size_t filled = HeapInUse();

  for (const int32_t slot : {1, 16384, kMostSlots}) {
    const Outcome outcome = Calc(180, slot);
    EXPECT_EQ(outcome.error, 0) << slot;
    EXPECT_NEAR(outcome.value, kValue, 1e-13) << slot;
  }
  EXPECT_EQ(Calc(180, kMostSlots + 1).error, 82);  // its low 16 bits are -32768

  klv_SetFDim(1);
  const std::size_t after = HeapInUse();
  EXPECT_LE(after, before + 64 * 1024) << "the slots kept " << after - before << " bytes";

  const std::size_t held = filled - before;
  RecordProperty("bytes_held_by_32767_formulas", std::to_string(held));
  std::printf("32767 stored formulas with templates: %zu bytes (%zu per slot)\n", held,
              held / kMostSlots);
}

TEST_F(ExportsSession, SlotCountsAtTheEndsOfTheRange) {
  for (const int32_t count : {-32768, -1, 0, 0x10000, static_cast<int32_t>(0xFFFF8000u)}) {
    klv_SetFDim(count);
    for (const int32_t slot : {-32768, -1, 0, 1, 32767}) {
      EXPECT_EQ(Store("1", slot), 82) << count << " " << slot;
      EXPECT_EQ(Calc(1, slot).error, 82);
    }
  }
  klv_SetFDim(0x10000 + 2);  // two slots
  EXPECT_EQ(Store("1", 2), 0);
  EXPECT_EQ(Store("1", 3), 82);
  EXPECT_EQ(Store("1", 0x10002), 0);  // slot 2 again
}

}  // namespace
}  // namespace kalvor::test
