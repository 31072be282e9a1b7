# Sourced: the tests left out of the WebAssembly build (under node), each for what only the x87
# unit has or what node cannot give; every other test of the build runs.
# - The forms in doubles held against long double as the x87 unit's extended format, and 2^0.5
#   against the x87 unit's power: emscripten's long double is IEEE quad (its powl computes in
#   doubles), until the library computes the x87 format in software wherever long double is not it.
# - The differential tests whose generated formulas reach a NaN: the compiled form gives
#   WebAssembly's NaN, the text evaluator's long double another; the x87 unit's default NaN on
#   every processor comes with the software format. Their other results agree bit for bit.
# - The message on standard error: GoogleTest captures it by redirecting file descriptor 2, which
#   emscripten's runtime does not write through under node.
KALVOR_WASM_EXCLUDED=(
  'Arithmetic/OperationsTest.ComputesOrRefuses/10'  # "2^0.5"
  'DoubleRoundingConstants.QuarterTurnIsTheExtendedArcTangentOfOne'
  'Operations/DoubleRoundingTest.AcceptsOnlyTheDoubleTheX87UnitStores/*'
  'Differential.FunctionsOfX'
  'Differential.BatchAsOneXAtATime'
  'Differential.MutatedCodes'
  'Differential/ProductKinds.ArithmeticAndPowerSteps/*'
  'Differential/ProductKinds.GeneratedFormulas/*'
  'Differential/ProductKinds.GeneratedFormulasInBatches/*'
  'Exports.MessageModeWritesTheMessageToStandardError'
)
KALVOR_WASM_GTEST_FILTER="-$(IFS=:; echo "${KALVOR_WASM_EXCLUDED[*]}")"
