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
# The same as a GoogleTest filter (for test programs that run whole) and as a CTest regex.
KALVOR_QEMU_GTEST_FILTER="-$(IFS=:; echo "${KALVOR_QEMU_EXCLUDED[*]}")"
KALVOR_QEMU_CTEST_EXCLUDE=$(printf '%s\n' "${KALVOR_QEMU_EXCLUDED[@]}" | sed 's/\./\\./g; s/\*/.*/g' | paste -sd'|')

# The tests left out of the 64-bit ARM build (qemu-aarch64). These hold the forms in doubles
# against long double as the x87 unit's extended format; on arm64 long double is IEEE quad
# (113-bit significand), so they cannot pass there until the library computes the extended
# format in software wherever long double is not it. Every other test of the native suite runs.
KALVOR_QEMU_AARCH64_EXCLUDED=(
  'DoubleRoundingConstants.QuarterTurnIsTheExtendedArcTangentOfOne'
  'Operations/DoubleRoundingTest.AcceptsOnlyTheDoubleTheX87UnitStores/*'
)
KALVOR_QEMU_AARCH64_CTEST_EXCLUDE=$(printf '%s\n' "${KALVOR_QEMU_AARCH64_EXCLUDED[@]}" | sed 's/\./\\./g; s/\*/.*/g' | paste -sd'|')
