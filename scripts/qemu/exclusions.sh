# Sourced: the tests left out where 32-bit x86 code runs under qemu. qemu computes the x87 unit's
# sine, cosine and tangent instructions (fsin, fcos, fptan) in doubles, a few places short of the
# real unit, so the tests that hold the library's sine, cosine and tangent against that unit cannot
# pass there, nor can the software instructions be held against them; they run natively and under
# Wine on a kernel that runs 32-bit programs. The forms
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
  'SoftX87Instructions.DifferFromTheUnitByALastPlaceAtMost'
)
# The same as a GoogleTest filter: test programs built for another system run whole, one test each.
KALVOR_QEMU_GTEST_FILTER="-$(IFS=:; echo "${KALVOR_QEMU_EXCLUDED[*]}")"

# The tests left out of the 64-bit ARM build (qemu-aarch64): a host that unmasks floating-point
# exceptions, since qemu, like most arm64 processors, has no floating-point traps to unmask.
# Every other test of the native suite runs.
KALVOR_QEMU_AARCH64_EXCLUDED=(
  'ExportsSession.HostWithUnmaskedExceptionsNeitherTrapsNorSeesAChange'
)
KALVOR_QEMU_AARCH64_GTEST_FILTER="-$(IFS=:; echo "${KALVOR_QEMU_AARCH64_EXCLUDED[*]}")"
