#!/usr/bin/env python3
"""Writes library/src/numerics/math_like_x87_tables.hpp, the tables and split constants of math_like_x87.hpp.

Usage: python3 scripts/math_like_x87_tables.py > library/src/numerics/math_like_x87_tables.hpp

Every value is computed with mpmath at 200 bits. A table value is split into two doubles, high +
low: high the value rounded to double, low the rest rounded to double (together about 106 bits).
A constant that is multiplied by an integer is split into parts of few bits, so that those
products are exact. The build does not run this script.
"""
import mpmath

mpmath.mp.prec = 200

SINE_STEPS = 128   # sin and cos of j * pi/256 for 0 <= j < 128: steps of a quarter turn
EXP_STEPS = 64     # 2^(j / 64) for 0 <= j < 64
LOG_STEPS = 128    # intervals of the mantissa: its top 7 bits
LOG_FIRST_HALVED = 48  # mantissas from 1 + 48/128 = 1.375 on are taken as half of themselves
LN2_QUANTUM_BITS = 42  # ln 2 and the table's logarithms to multiples of 2^-42: e * ln2 + log is exact
ARCTAN_STEPS = 64  # atan(j / 64) for 0 <= j <= 64


def hexfloat(value):
    return float(value).hex()


def rounded_to(value, quantum):
    return mpmath.nint(value / quantum) * quantum


def pair(value):
    high = mpmath.mpf(float(value))
    return f"{{{hexfloat(high)}, {hexfloat(value - high)}}}"


def short_pair(value, bits=26):
    """value as high + low, high of at most the given number of significant bits."""
    if value == 0:
        return "{0x0.0p+0, 0x0.0p+0}"
    quantum = mpmath.mpf(2) ** (int(mpmath.floor(mpmath.log(abs(value), 2))) - bits + 1)
    high = rounded_to(value, quantum)
    return f"{{{hexfloat(high)}, {hexfloat(value - high)}}}"


def parts(value, bits):
    """value as parts of at most the given numbers of significant bits, then a double for the rest."""
    result = []
    for count in bits:
        quantum = mpmath.mpf(2) ** (int(mpmath.floor(mpmath.log(abs(value), 2))) - count + 1)
        part = rounded_to(value, quantum)
        result.append(part)
        value -= part
    result.append(mpmath.mpf(float(value)))
    return [hexfloat(part) for part in result]


def constants():
    step = parts(mpmath.pi / (2 * SINE_STEPS), [30, 30])
    wide_step = parts(mpmath.pi / (2 * SINE_STEPS), [26, 26, 26])
    ln2_step = parts(mpmath.log(2) / EXP_STEPS, [37, 37])
    quantum = mpmath.mpf(2) ** -LN2_QUANTUM_BITS
    ln2_high = rounded_to(mpmath.log(2), quantum)
    print(f"""// {2 * SINE_STEPS}/pi, and pi/{2 * SINE_STEPS} = kSineStep1 + kSineStep2 + kSineStep3, the first two of 30
// bits: n times them is exact for |n| < 2^23.
inline constexpr double kSineStepsOverPi = {hexfloat(2 * SINE_STEPS / mpmath.pi)};
inline constexpr double kSineStep1 = {step[0]};
inline constexpr double kSineStep2 = {step[1]};
inline constexpr double kSineStep3 = {step[2]};

// pi/{2 * SINE_STEPS} = kWideSineStep1 + 2 + 3 + 4, the first three of 26 bits: n times them is exact for
// |n| < 2^27.
inline constexpr double kWideSineStep1 = {wide_step[0]};
inline constexpr double kWideSineStep2 = {wide_step[1]};
inline constexpr double kWideSineStep3 = {wide_step[2]};
inline constexpr double kWideSineStep4 = {wide_step[3]};

// {EXP_STEPS}/ln 2, and ln 2/{EXP_STEPS} = kLn2OverExpSteps1 + 2 + 3, the first two of 37 bits: k times them is
// exact for |k| < 2^16.
inline constexpr double kExpStepsOverLn2 = {hexfloat(EXP_STEPS / mpmath.log(2))};
inline constexpr double kLn2OverExpSteps1 = {ln2_step[0]};
inline constexpr double kLn2OverExpSteps2 = {ln2_step[1]};
inline constexpr double kLn2OverExpSteps3 = {ln2_step[2]};

// ln 2 = high + low, high a multiple of 2^-{LN2_QUANTUM_BITS}: e * high is exact for |e| < 2^11.
inline constexpr double kLn2High = {hexfloat(ln2_high)};
inline constexpr double kLn2Low = {hexfloat(mpmath.log(2) - ln2_high)};

// pi/2 as a pair.
inline constexpr Pair kHalfPi = {pair(mpmath.pi / 2)};

// 1/ln 2, 1/ln 10 and log2(10) as pairs.
inline constexpr Pair kInverseLn2 = {pair(1 / mpmath.log(2))};
inline constexpr Pair kInverseLn10 = {pair(1 / mpmath.log(10))};
inline constexpr Pair kLog2Of10 = {pair(mpmath.log(10, 2))};
""")


def arctan_table():
    print(f"// atan(j/{ARCTAN_STEPS}), j = 0 .. {ARCTAN_STEPS}.")
    print("inline constexpr Pair kArcTangent[] = {")
    for j in range(ARCTAN_STEPS + 1):
        print(f"    {pair(mpmath.atan(mpmath.mpf(j) / ARCTAN_STEPS))},")
    print("};\n")


def sine_table():
    print(f"// sin and cos of j * pi/{2 * SINE_STEPS}, j = 0 .. {SINE_STEPS - 1}, indexed by j and then 0 for the sine, 1 for")
    print("// the cosine; high has 26 significant bits, so that its products with 27 bits are exact.")
    print("inline constexpr Pair kSineCosine[][2] = {")
    for j in range(SINE_STEPS):
        a = j * mpmath.pi / (2 * SINE_STEPS)
        print(f"    {{{short_pair(mpmath.sin(a))}, {short_pair(mpmath.cos(a))}}},")
    print("};\n")


def exp_table():
    print(f"// 2^(j/{EXP_STEPS}), j = 0 .. {EXP_STEPS - 1}.")
    print("inline constexpr Pair kExp2[] = {")
    for j in range(EXP_STEPS):
        print(f"    {pair(mpmath.power(2, mpmath.mpf(j) / EXP_STEPS))},")
    print("};\n")


def log_table():
    quantum = mpmath.mpf(2) ** -LN2_QUANTUM_BITS
    rows, widest = [], 0
    for i in range(LOG_STEPS):
        start, width = 1 + mpmath.mpf(i) / LOG_STEPS, mpmath.mpf(1) / LOG_STEPS
        if i >= LOG_FIRST_HALVED:
            start, width = start / 2, width / 2
        if i == 0:  # [1, 1 + 2^-8) is left to log1p alone
            start, width = 1 + mpmath.mpf(1) / 256, mpmath.mpf(1) / 256
        c = mpmath.mpf(float(1 / (start + width / 2)))
        minus_log = -mpmath.log(c)
        high = rounded_to(minus_log, quantum)
        if i != LOG_STEPS - 1:  # [1 - 2^-8, 1) is left to log1p alone
            widest = max(widest, abs(start * c - 1), abs((start + width) * c - 1))
        rows.append(f"    {{{hexfloat(c)}, {hexfloat(high)}, {hexfloat(minus_log - high)}}},")
    print(f"// Interval i of the mantissas z in [0.6875, 1.375): a double c near 1/z and -ln(c) = high + low,")
    print(f"// high a multiple of 2^-{LN2_QUANTUM_BITS}. Over each interval |z * c - 1| <= 2^{float(mpmath.log(widest, 2)):.3f}.")
    print("inline constexpr LogEntry kLog[] = {")
    print("\n".join(rows))
    print("};\n")


print("""// Generated by scripts/math_like_x87_tables.py: the tables and split constants of math_like_x87.hpp.
#ifndef KALVOR_MATH_LIKE_X87_TABLES_HPP
#define KALVOR_MATH_LIKE_X87_TABLES_HPP

namespace kalvor::detail::like_x87 {

// A value as the unevaluated sum of two doubles, high the value rounded to double.
struct Pair {
  double high, low;
};

struct LogEntry {
  double reciprocal, minusLogHigh, minusLogLow;
};
""")
constants()
sine_table()
exp_table()
log_table()
arctan_table()
print("""}  // namespace kalvor::detail::like_x87

#endif""")
