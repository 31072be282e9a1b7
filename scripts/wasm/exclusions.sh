# Sourced: the tests left out of the WebAssembly build (under node): the messages on standard
# error, which GoogleTest captures by redirecting file descriptor 2, and emscripten's runtime does
# not write through that under node. Every other test of the build runs.
KALVOR_WASM_EXCLUDED=(
  'Exports.MessageModeWritesTheMessageToStandardError'
  'DefaultPresenter.WritesOneLinePerMessageToStandardError'
)
KALVOR_WASM_GTEST_FILTER="-$(IFS=:; echo "${KALVOR_WASM_EXCLUDED[*]}")"
