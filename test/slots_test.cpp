// Slots and the frame of klv_SetForm: slot creation, indices, the two text forms, clearing.
#include <cstring>
#include <string>
#include <vector>

#include "engine_fixture.hpp"
#include "text_forms.hpp"

namespace kalvor::test {
namespace {

using SlotsTest = EngineTest;

// Store with its default index fills slot 1, and Calc(0) then evaluates it to 3. Only one slot
// exists at this point, so the same text stored at index 2 is refused with 82.
TEST_F(SlotsTest, FirstSetFormCreatesOneSlot) {
  EXPECT_EQ(Store("1+2"), 0);
  EXPECT_EQ(Calc(0), 3);
  EXPECT_EQ(Store("1+2", 2), 82);
}

// Before any SetForm there is no slot at all, so both calls report 82 and zero every output. This
// also shows that neither call creates a slot as a side effect.
TEST_F(SlotsTest, EvaluationAndInsertionCreateNoSlot) {
  double x = 5, y = 1, z = 2;
  engine.CalcForm(1, &x);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(engine.GetErrNr(), 82);
  engine.InsYZ(1, &y, &z);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(z, 0.0);
  EXPECT_EQ(engine.GetErrNr(), 82);
}

// The second SetFDim(3) leaves the slot count at three but empties every slot. Evaluating an
// emptied slot yields 0 and error 62, and index 4 lies past the count, so it gets 82.
TEST_F(SlotsTest, SetFDimEmptiesEverySlot) {
  engine.SetFDim(3);
  for (int16_t slot = 1; slot <= 3; ++slot) ASSERT_EQ(Store("7", slot), 0);
  engine.SetFDim(3);
  for (int16_t slot = 1; slot <= 3; ++slot) {
    EXPECT_EQ(Calc(0, slot), 0.0);
    EXPECT_EQ(engine.GetErrNr(), 62) << "slot " << slot << " still holds a formula";
  }
  EXPECT_EQ(Store("7", 4), 82);
}

// A count of 0 or -5 leaves no slots, so even index 1 is refused with 82.
TEST_F(SlotsTest, SlotCountBelowOneLeavesNoSlot) {
  for (int16_t count : {int16_t{0}, int16_t{-5}}) {
    engine.SetFDim(count);
    EXPECT_EQ(Store("1", 1), 82);
  }
}

// Indices 0, -1 and -32768 are refused by all three entry points with error 82. CalcForm and InsYZ
// also set their outputs to zero, which the sums check at once.
TEST_F(SlotsTest, IndicesBelowOneAreRefused) {
  engine.SetFDim(2);
  for (int16_t index : {int16_t{0}, int16_t{-1}, int16_t{-32768}}) {
    EXPECT_EQ(Store("1", index), 82);
    double x = 3, y = 4, z = 5;
    engine.CalcForm(index, &x);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(engine.GetErrNr(), 82);
    engine.InsYZ(index, &y, &z);
    EXPECT_EQ(y + z, 0.0);
    EXPECT_EQ(engine.GetErrNr(), 82);
  }
}

// The text forms through the engine's frame, with the low 16 bits of the length as the exports
// pass them on: the error and the formula code taken.
class TextFormTest : public EngineTest, public ::testing::WithParamInterface<TextForm> {};

// The cast keeps only the low 16 bits of the length. For example, 0x00010002 becomes 2, and
// 0x7FFFFFFF becomes -1, which selects the counted form. FormulaCode is read only on success; a
// refused text is compared with "".
TEST_P(TextFormTest, TakesTheRightCharacters) {
  const TextForm& form = GetParam();
  std::vector<char> buffer(form.block.begin(), form.block.end());
  engine.SetForm(1, buffer.data(), static_cast<int16_t>(form.length), nullptr);
  const int error = engine.GetErrNr();
  EXPECT_EQ(error, form.error);
  EXPECT_EQ(error == 0 ? engine.FormulaCode(1) : "", form.code);
}

// Each case is named after the table's name field, so a failure shows which form broke.
INSTANTIATE_TEST_SUITE_P(Lengths, TextFormTest, ::testing::ValuesIn(kTextForms),
                         [](const auto& param) { return std::string(param.param.name); });

// A null text with a nonzero length is treated like an empty formula and reports error 2.
TEST_F(SlotsTest, NullTextIsTheEmptyFormula) {
  engine.SetForm(1, nullptr, 5, nullptr);
  EXPECT_EQ(engine.GetErrNr(), 2);
}

// With length 3 the text is cut to "1+2" and accepted. With length 0 it is refused with error 2,
// and every byte up to and including the terminator at offset 6 is zeroed. The "tail" after the
// terminator must survive untouched.
TEST_F(SlotsTest, RejectionClearsTheTextUpToItsTerminator) {
  char buffer[] = "1+2+@3\0tail";
  engine.SetForm(1, buffer, 3, nullptr);  // "1+2" alone would pass: the cut does not matter
  EXPECT_EQ(engine.GetErrNr(), 0);
  engine.SetForm(1, buffer, 0, nullptr);
  EXPECT_EQ(engine.GetErrNr(), 2);
  EXPECT_EQ(std::string(buffer, 7), std::string(7, '\0'));
  EXPECT_STREQ(buffer + 7, "tail");
}

// The count byte 5 covers "24//6", which is refused with error 14. All seven bytes, the count byte
// and the terminator included, must then be zero.
TEST_F(SlotsTest, RejectionInCountedFormClearsTheCountByte) {
  char buffer[] = "\x05" "24//6";
  engine.SetForm(1, buffer, -1, nullptr);
  EXPECT_EQ(engine.GetErrNr(), 14);
  EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, '\0'));
}

// Only one slot exists, so index 2 fails with 82, and the caller's text is cleared as well.
TEST_F(SlotsTest, IndexErrorClearsTheText) {
  char buffer[] = "1+2";
  engine.SetForm(2, buffer, -2, nullptr);
  EXPECT_EQ(engine.GetErrNr(), 82);
  EXPECT_EQ(buffer[0], '\0');
}

// An accepted text, with a high byte (0xB0) and bytes after its terminator, must come back
// unchanged down to the last byte of the buffer.
TEST_F(SlotsTest, AcceptedTextStaysByteForByte) {
  char buffer[] = "SIN((X/2)\xB0) + Pi * Y ^ 2 + SQRT(Z)\0rest";
  char original[sizeof buffer];
  std::memcpy(original, buffer, sizeof buffer);
  engine.SetForm(1, buffer, -2, nullptr);
  EXPECT_EQ(engine.GetErrNr(), 0);
  EXPECT_EQ(std::memcmp(buffer, original, sizeof buffer), 0);
}

// A refused text leaves the earlier formula in place: the code stays "2*x", and 2*4 still gives 8.
TEST_F(SlotsTest, RejectionKeepsTheStoredFormula) {
  ASSERT_EQ(Store("2*x"), 0);
  EXPECT_EQ(Store("2**x"), 14);
  EXPECT_EQ(engine.FormulaCode(1), "2*x");
  EXPECT_EQ(Calc(4), 8);
}

// The first read returns the latched 4; the second returns 0 because the read cleared it.
TEST_F(SlotsTest, GetErrNrReadsAndClears) {
  char bad[] = "(";
  engine.SetForm(1, bad, -2, nullptr);
  EXPECT_EQ(engine.GetErrNr(), 4);
  EXPECT_EQ(engine.GetErrNr(), 0);
}

// The unread 4 from the first call is gone after a successful SetForm.
TEST_F(SlotsTest, NextSetFormDropsAnUnreadError) {
  char bad[] = "(";
  engine.SetForm(1, bad, -2, nullptr);
  char good[] = "1";
  engine.SetForm(1, good, -2, nullptr);
  EXPECT_EQ(engine.GetErrNr(), 0);
}

}  // namespace
}  // namespace kalvor::test
