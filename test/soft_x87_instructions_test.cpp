// The x87 instructions in software: correctly rounded values on every CPU (a table checked against
// quad precision), and how often and by how much they differ from the unit's own instructions
// (x86 only), with the first cases that differ shown.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "extended_bits.hpp"
#include "numerics/soft_x87_instructions.hpp"

namespace kalvor {
namespace {

using detail::SoftExtended;
namespace soft_x87 = detail::soft_x87;
using test::Hex;

// Each row names an instruction that Apply understands, gives a double argument, and holds the
// expected result in Hex's text form.
struct Known {
  const char* instruction;
  double argument;
  const char* value;  // sign and exponent : significand, the exact value rounded to nearest
};

// fpatan and fyl2x are called with 1 as their second operand. Any name not matched above, "tanl"
// included, reaches LargeTangent.
SoftExtended Apply(const std::string& instruction, double x) {
  if (instruction == "fsin") return soft_x87::SineOfSmall(x);
  if (instruction == "fcos") return soft_x87::CosineOfSmall(x);
  if (instruction == "fptan") return soft_x87::TangentOfSmall(x);
  if (instruction == "f2xm1") return soft_x87::TwoToFractionMinusOne(x);
  if (instruction == "fpatan") return soft_x87::ArcTangent2(x, 1);
  if (instruction == "fyl2x") return soft_x87::ScaledLog2(x, 1);
  if (instruction == "sinl") return soft_x87::LargeSine(x);
  if (instruction == "cosl") return soft_x87::LargeCosine(x);
  return soft_x87::LargeTangent(x);
}

// The values were computed in quad precision and rounded to the extended format.
TEST(SoftX87Instructions, CorrectlyRoundedValues) {
  // The sinl, cosl and tanl rows use arguments from about 2^21 up to 2^997. These take the
  // routines for large arguments rather than the ones for small arguments.
  const Known cases[] = {
      {"fsin", 0x1p-1, "3ffd:f57743a2582f7f44"},
      {"fcos", 0x1p-1, "3ffe:e0a94032dbea7cee"},
      {"fptan", 0x1p-1, "3ffe:8bda7adf9a3a5219"},
      {"fsin", -0x1.3333333333333p-2, "bffd:974e6cadd5d19aa4"},
      {"fcos", -0x1.3333333333333p-2, "3ffe:f490eea1784dd306"},
      {"fptan", -0x1.3333333333333p-2, "bffd:9e61522714ccbc0a"},
      {"fsin", 0x1.4f8b588e368f1p-17, "3fee:a7c5ac470f4512eb"},
      {"fcos", 0x1.4f8b588e368f1p-17, "3ffe:ffffffffc906404c"},
      {"fptan", 0x1.4f8b588e368f1p-17, "3fee:a7c5ac47334c7229"},
      {"fsin", 0x1.91eb851eb851fp-1, "3ffe:b4f27ebcd63a16c5"},
      {"fcos", 0x1.91eb851eb851fp-1, "3ffe:b51765c9a5acce0d"},
      {"fptan", 0x1.91eb851eb851fp-1, "3ffe:ffcbd52b88ab729e"},
      {"f2xm1", 0x1p-2, "3ffc:c1bf828c6dc54b7a"},
      {"f2xm1", -0x1.3333333333333p-3, "bffb:ca3d328ca724e196"},
      {"f2xm1", 0x1.4f8b588e368f1p-18, "3fec:e894fe1be2de6dde"},
      {"f2xm1", 0x1.91eb851eb851fp-2, "3ffd:a015c5c41e194c47"},
      {"fpatan", 0x1.8p+1, "3fff:9fe0bb5bd42affec"},
      {"fpatan", 0x1.2a05f2p+33, "3fff:c90fdaa1ea6f0281"},
      {"fpatan", 0x1.79ca10c924223p-67, "3fbc:bce5086492111800"},
      {"fpatan", 0x1.e240c9fbe76c9p+16, "3fff:c90f96af8346bb4c"},
      {"fyl2x", 0x1.8p+1, "3fff:cae00d1cfdeb43d0"},
      {"fyl2x", 0x1.2a05f2p+33, "4004:84e08b2f603136df"},
      {"fyl2x", 0x1.79ca10c924223p-67, "c005:84e08b2f603136ea"},
      {"fyl2x", 0x1.999999999999ap-4, "c000:d49a784bcd1b898d"},
      {"sinl", 0x1.a666666666666p+21, "bffc:9412a901c53fb593"},
      {"cosl", 0x1.a666666666666p+21, "3ffe:fd4f34b7298a310d"},
      {"tanl", 0x1.a666666666666p+21, "bffc:95a54c12df24cfdf"},
      {"sinl", 0x1.0f0cf064dd592p+73, "bffe:da29d5bb5f9cb87d"},
      {"cosl", 0x1.0f0cf064dd592p+73, "3ffe:85f167780e479c9a"},
      {"tanl", 0x1.0f0cf064dd592p+73, "bfff:d07bce0db592bba5"},
      {"sinl", 0x1.7e43c8800759cp+996, "bffe:d160b580871c2b72"},
      {"cosl", 0x1.7e43c8800759cp+996, "bffe:934c81156e260612"},
      {"tanl", 0x1.7e43c8800759cp+996, "3fff:b5f208f9bd63b54b"},
      {"sinl", -0x1.1c37937e08p+52, "3ffe:e6d694f9de0cb493"},
      {"cosl", -0x1.1c37937e08p+52, "bffd:dd5b5e80a6bfb56d"},
      {"tanl", -0x1.1c37937e08p+52, "c000:857b8a3113d546fa"},
  };
  // The argument is printed as a hex float, so a failing row can be repeated exactly.
  for (const Known& c : cases) {
    EXPECT_EQ(Hex(Apply(c.instruction, c.argument)), c.value) << c.instruction << "(" << std::hexfloat << c.argument << ")";
  }
}

// fsin and f2xm1 must keep the sign of -0. Infinity into LargeSine and a negative logarithm
// argument give the default NaN. log2 of 0 gives negative infinity and log2 of 1 gives +0. An
// infinite first operand to ArcTangent2 gives a finite value, and -0 keeps its sign.
TEST(SoftX87Instructions, SpecialOperands) {
  const SoftExtended nan = SoftExtended::DefaultNaN(), inf = SoftExtended::Infinity();
  EXPECT_EQ(Hex(soft_x87::SineOfSmall(-0.0)), "8000:0000000000000000");
  EXPECT_EQ(Hex(soft_x87::TwoToFractionMinusOne(-0.0)), "8000:0000000000000000");
  EXPECT_EQ(Hex(soft_x87::LargeSine(inf)), Hex(nan));
  EXPECT_EQ(Hex(soft_x87::ScaledLog2(-1.0, 1)), Hex(nan));
  EXPECT_EQ(Hex(soft_x87::ScaledLog2(0.0, 1)), "ffff:8000000000000000");
  EXPECT_EQ(Hex(soft_x87::ScaledLog2(1.0, 1)), "0000:0000000000000000");
  EXPECT_EQ(Hex(soft_x87::ArcTangent2(inf, 1)), "3fff:c90fdaa22168c235");
  EXPECT_EQ(Hex(soft_x87::ArcTangent2(-0.0, 1)), "8000:0000000000000000");
}

#ifdef KALVOR_TEST_HAS_X87

using test::ToSoft;
using test::ToUnit;

// "=t" and "0" place both the argument and the result in ST(0), so the instruction works on the
// register in place.
long double UnitSine(long double x) {
  long double r;
  __asm__("fsin" : "=t"(r) : "0"(x));
  return r;
}
long double UnitCosine(long double x) {
  long double r;
  __asm__("fcos" : "=t"(r) : "0"(x));
  return r;
}
// fptan replaces ST(0) with the tangent and then pushes 1.0. The tangent therefore ends up in
// ST(1) ("=u"), and the 1.0 left on top is discarded.
long double UnitTangent(long double x) {
  long double one, r;
  __asm__("fptan" : "=t"(one), "=u"(r) : "0"(x));
  return r;
}
// fpatan takes arctan(ST(1)/ST(0)) and pops. With 1 in ST(0) and x in ST(1) this gives arctan(x).
// The pop is why ST(1) is listed as clobbered.
long double UnitArcTangent(long double x) {
  long double r;
  __asm__("fpatan" : "=t"(r) : "0"(1.0L), "u"(x) : "st(1)");
  return r;
}
// fyl2x computes ST(1)·log2(ST(0)) and pops. With x on top and 1 below it, the result is log2(x).
long double UnitLog2(long double x) {
  long double r;
  __asm__("fyl2x" : "=t"(r) : "0"(x), "u"(1.0L) : "st(1)");
  return r;
}
long double UnitTwoToFractionMinusOne(long double x) {
  long double r;
  __asm__("f2xm1" : "=t"(r) : "0"(x));
  return r;
}

// One instruction under test: its software and unit forms, a generator of arguments, the share of
// cases allowed to differ, and the largest allowed distance in last places.
struct Instruction {
  const char* name;
  SoftExtended (*soft)(SoftExtended);
  long double (*unit)(long double);
  std::function<long double(std::mt19937_64&)> argument;
  double allowedShare;  // of cases that may differ, with room over the measured share
  int allowedPlaces = 1;  // the C library's tanl is off by up to 2 (its own documented bound)
};

// rng() >> 1 has 63 random bits, and multiplying by 2^-63 maps it into [0, 1). The largest draw,
// 2^63-1, lands just below high.
long double Uniform(std::mt19937_64& rng, long double low, long double high) {
  // A random 64-bit significand in [low, high).
  return low + (high - low) * static_cast<long double>(rng() >> 1) * 0x1p-63L;
}

// frexp gives x = m·2^e with m in [0.5, 1). A 64-bit significand's last place is then 2^(e-64).
// For x = 1, e is 1, and the last place is 2^-63.
long double LastPlace(long double x) {
  int exponent = 0;
  std::frexp(x, &exponent);
  return std::ldexp(1.0L, exponent - 64);
}

// The share of cases that differ is measured on the test machine's unit; other x87 units round
// their instructions otherwise, hence the room.
TEST(SoftX87Instructions, DifferFromTheUnitByALastPlaceAtMost) {
  // fpatan arguments lie in [-1, 1) scaled by 2^-60 to 2^59, and fyl2x arguments lie in [0.5, 1)
  // scaled by 2^-200 to 2^199. The sinl and tanl arguments are rounded to double before being
  // scaled by 2^20 to 2^1019.
  const Instruction instructions[] = {
      {"fsin", soft_x87::SineOfSmall, UnitSine, [](std::mt19937_64& r) { return Uniform(r, -0.7854L, 0.7854L); }, 0.05},
      {"fcos", soft_x87::CosineOfSmall, UnitCosine, [](std::mt19937_64& r) { return Uniform(r, -0.7854L, 0.7854L); }, 0.05},
      {"fptan", soft_x87::TangentOfSmall, UnitTangent, [](std::mt19937_64& r) { return Uniform(r, -0.7854L, 0.7854L); }, 0.1},
      {"fpatan", [](SoftExtended x) { return soft_x87::ArcTangent2(x, 1); }, UnitArcTangent,
       [](std::mt19937_64& r) { return std::ldexp(Uniform(r, -1, 1), static_cast<int>(r() % 120) - 60); }, 0.05},
      {"fyl2x", [](SoftExtended x) { return soft_x87::ScaledLog2(x, 1); }, UnitLog2,
       [](std::mt19937_64& r) { return std::ldexp(Uniform(r, 0.5L, 1), static_cast<int>(r() % 400) - 200); }, 0.1},
      {"f2xm1", soft_x87::TwoToFractionMinusOne, UnitTwoToFractionMinusOne, [](std::mt19937_64& r) { return Uniform(r, -0.5L, 0.5L); }, 0.1},
#ifndef _WIN32
      // Beyond the reduction limit the C library's functions: glibc's are accurate there; mingw's
      // are the unit's fsin and fptan on the argument as it is, whose own reduction is not.
      {"sinl", soft_x87::LargeSine, [](long double x) { return std::sin(x); },
       [](std::mt19937_64& r) { return std::ldexp(static_cast<long double>(static_cast<double>(Uniform(r, 1, 2))), 20 + static_cast<int>(r() % 1000)); }, 0.1},
      {"tanl", soft_x87::LargeTangent, [](long double x) { return std::tan(x); },
       [](std::mt19937_64& r) { return std::ldexp(static_cast<long double>(static_cast<double>(Uniform(r, 1, 2))), 20 + static_cast<int>(r() % 1000)); }, 0.3, 2},
#endif
  };
  constexpr int kCases = 50000;
  for (const Instruction& instruction : instructions) {
    // Each instruction restarts the generator from seed 17, so its 50000 arguments are the same on
    // every run.
    std::mt19937_64 rng(17);
    int differ = 0;
    long double worst = 0;
    std::string shown;
    for (int i = 0; i < kCases; ++i) {
      const long double x = instruction.argument(rng);
      const long double soft = ToUnit(instruction.soft(ToSoft(x))), unit = instruction.unit(x);
      // Matching bits need no measurement. Only differing results are counted and measured.
      if (test::SameBits(ToSoft(soft), ToSoft(unit))) continue;
      ++differ;
      // The distance is measured in the unit result's last place, so a difference of one step
      // gives 1.
      const long double places = std::fabs(soft - unit) / LastPlace(unit);
      worst = std::max(worst, places);
      // Only the first three differing cases are kept, so the output stays short.
      if (differ <= 3) shown += "\n  " + Hex(ToSoft(x)) + ": software " + Hex(ToSoft(soft)) + ", unit " + Hex(ToSoft(unit));
    }
    // The report is printed on every run, passing or not, so the measured shares can be compared
    // between machines.
    std::printf("%-7s %d of %d differ, by %.0Lf last place at most%s\n", instruction.name, differ, kCases, worst, shown.c_str());
    EXPECT_LE(worst, instruction.allowedPlaces) << instruction.name << shown;
    // An allowedShare of 0.05 permits at most 2500 of the 50000 cases to differ.
    EXPECT_LE(differ, instruction.allowedShare * kCases) << instruction.name << shown;
  }
}

#endif

}  // namespace
}  // namespace kalvor
