# Sourced: the tests left out where 32-bit x86 code runs under qemu. qemu computes the x87 unit's
# sine, cosine and tangent instructions (fsin, fcos, fptan) in doubles, a few places short of the
# real unit, so the tests that hold the library's sine, cosine and tangent against that unit cannot
# pass there; they run natively and under Wine on a kernel that runs 32-bit programs. The forms
# with fused multiply-add run natively and in the 64-bit Windows suite: under qemu the instruction
# is emulated in software, which would only test qemu, at several minutes per run.
KALVOR_QEMU_EXCLUDED=(
  '*MathLikeX87Test.*_fused'
  '*MathLikeX87Test.*/sine*'
  '*MathLikeX87Test.*/cosine*'
  '*MathLikeX87Test.*/tangent*'
  'Differential.TrigonometryOfX'
  'Differential.MutatedCodes'
  'Differential/ProductKinds.GeneratedFormulas/*'
  'Differential/ProductKinds.GeneratedFormulasInBatches/*'
  'Differential/ProductKinds.BatchSineAndCosineInLanes/*'
  'Differential/ProductKinds.BatchTangentInLanes/*'
)
# The same as a GoogleTest filter: test programs built for another system run whole, one test each.
KALVOR_QEMU_GTEST_FILTER="-$(IFS=:; echo "${KALVOR_QEMU_EXCLUDED[*]}")"

# The tests left out of the 64-bit ARM build (qemu-aarch64), each for what only the x87 unit has
# or for traps; every other test of the native suite runs.
# - The forms in doubles held against long double as the x87 unit's extended format: on arm64
#   long double is IEEE quad (113-bit significand) until the library computes the x87 format in
#   software wherever long double is not it.
# - The differential tests whose generated formulas reach a NaN: the compiled form gives arm64's
#   default NaN, the text evaluator's long double another; the x87 unit's default NaN on every
#   processor comes with the software format. Their other results agree bit for bit.
# - A host that unmasks floating-point exceptions: qemu, like most arm64 processors, has no
#   floating-point traps to unmask.
KALVOR_QEMU_AARCH64_EXCLUDED=(
  'DoubleRoundingConstants.QuarterTurnIsTheExtendedArcTangentOfOne'
  'Operations/DoubleRoundingTest.AcceptsOnlyTheDoubleTheX87UnitStores/*'
  'Differential.FunctionsOfX'
  'Differential.BatchAsOneXAtATime'
  'Differential.MutatedCodes'
  'Differential/ProductKinds.ArithmeticAndPowerSteps/*'
  'Differential/ProductKinds.GeneratedFormulas/*'
  'Differential/ProductKinds.GeneratedFormulasInBatches/*'
  'ExportsSession.HostWithUnmaskedExceptionsNeitherTrapsNorSeesAChange'
)
KALVOR_QEMU_AARCH64_GTEST_FILTER="-$(IFS=:; echo "${KALVOR_QEMU_AARCH64_EXCLUDED[*]}")"
