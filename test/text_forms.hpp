// The forms in which a caller hands klv_SetForm its text: lengths at the ends of the 16-bit range
// and with high bits set, count bytes that point before, at and past the terminator, rejected
// texts with bytes behind their terminator. One table for the engine's frame (slots_test: the
// formula code taken) and for the exports of the real library (hostile_test: exactly sized
// blocks, the bytes the library may write, the value).
#ifndef KALVOR_TEST_TEXT_FORMS_HPP
#define KALVOR_TEST_TEXT_FORMS_HPP

#include <cstdint>
#include <ostream>
#include <string_view>

namespace kalvor::test {

struct TextForm {
  const char* name;
  std::string_view block;  // the caller's whole block, terminators and bytes after them included
  std::int32_t length;     // as the exports take it; only the low 16 bits count
  int error;               // reported by klv_SetForm
  const char* code;        // the formula code stored; "" when the text is refused
  double value;            // the slot evaluated with X = 1; 0.0 when the text is refused
};

// clang-format off
inline constexpr TextForm kTextForms[] = {
    {"LargestLength", {"1+2\0", 4}, 32767, 0, "1+2", 3},
    {"SmallestLength", {"1+2\0", 4}, -32768, 0, "1+2", 3},
    {"OtherNegativeLength", {"1+2\0", 4}, -2, 0, "1+2", 3},
    {"LengthCutsTheText", {"12345\0", 6}, 2, 0, "12", 12},
    {"LengthCutsOffTheLastDigit", {"1+23\0", 5}, 3, 0, "1+2", 3},
    {"LengthBeyondTheTerminator", {"1+23\0", 5}, 100, 0, "1+23", 24},
    {"MinusTwoTakesTheWholeText", {"1+23\0", 5}, -2, 0, "1+23", 24},
    {"SmallestLengthTakesTheWholeText", {"1+23\0", 5}, -32768, 0, "1+23", 24},
    {"LengthZero", {"12345\0", 6}, 0, 2, "", 0},
    {"LengthZeroOfAValidFormula", {"1+23\0", 5}, 0, 2, "", 0},
    {"OnlyLow16BitsCount", {"12345\0", 6}, 0x00010002, 0, "12", 12},
    {"HighBitsMakeTheCountedForm", {"\x03" "12345\0", 7}, 0x7FFFFFFF, 0, "123", 123},
    {"HighBitsMakeTheSmallestLength", {"12345\0", 6}, static_cast<std::int32_t>(0xFFFF8000u), 0, "12345", 12345},
    {"CountByteEndsAFunction", {"\x08" "log(2.5)-sqrt(6)\0", 18}, -1, 0, "l(2.5)", 0.91629073187415511},
    {"CountByteGoesPastTheEnd", {"\xFF" "1+2\0", 5}, -1, 0, "1+2", 3},
    {"LargestCountByte", {"\xFF" "sqrt(4)\0", 9}, -1, 0, "q(4)", 2},
    {"CountByteCutsTheText", {"\x01" "1+2\0", 5}, -1, 0, "1", 1},
    {"CountByteZero", {"\0" "1+2\0", 5}, -1, 2, "", 0},
    {"CountByteZeroBeforeAFunction", {"\0" "sqrt(4)\0", 9}, -1, 2, "", 0},
    {"CountByteBeforeTheTerminator", {"\x05\0", 2}, -1, 2, "", 0},
    {"RejectedWithLargestLength", {"1+@\0", 4}, 32767, 12, "", 0},
    {"RejectedInCountedForm", {"\xFF" "1+@\0", 5}, -1, 12, "", 0},
    {"RejectedBytesAfterTerminatorKept", {"1+@\0" "9(z", 7}, -2, 12, "", 0},
    {"RejectedCutTextClearedToItsTerminator", {"1+@@@\0" "Z", 7}, 3, 12, "", 0},
    {"EmbeddedZeroEndsTheText", {"7\0" "+@\0", 5}, -2, 0, "7", 7},
};
// clang-format on

inline void PrintTo(const TextForm& form, std::ostream* out) { *out << form.name; }

}  // namespace kalvor::test

#endif
