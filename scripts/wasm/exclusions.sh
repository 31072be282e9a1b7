# Sourced: the tests left out of the WebAssembly build (under node), each with its reason.
KALVOR_WASM_EXCLUDED=(
)
KALVOR_WASM_CTEST_EXCLUDE=$(printf '%s\n' "${KALVOR_WASM_EXCLUDED[@]}" | sed 's/\./\\./g; s/\*/.*/g' | paste -sd'|')
