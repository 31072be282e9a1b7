# WebAssembly with Debian's emscripten: the library without the x87 unit and without fused
# multiply-add, in plain lanes. The tests run under node.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Debian's emcc runs parts of itself under node, which finds their modules (acorn) only through
# NODE_PATH where the machine's node is not Debian's own.
set(kalvor_node_path env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E ${kalvor_node_path})
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E ${kalvor_node_path})
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E ${kalvor_node_path})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E ${kalvor_node_path})

# The library reports memory exhaustion by catching std::bad_alloc: WebAssembly's own exceptions
# (emscripten's default leaves catching out). Memory grows as a native heap does.
set(CMAKE_C_FLAGS_INIT "-fwasm-exceptions")
# Its C++ library (libc++ 13) lacks parts of C++20: cmake/wasm/libcxx_compat.hpp supplies them.
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions -include ${CMAKE_CURRENT_LIST_DIR}/wasm/libcxx_compat.hpp")
# Under node the programs see the host's environment (host_environment.js).
set(CMAKE_EXE_LINKER_FLAGS_INIT
  "-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1 -sNODERAWFS=1 --pre-js ${CMAKE_CURRENT_LIST_DIR}/wasm/host_environment.js")

# The runtime of this emscripten fetches its .wasm file with fetch() where node has it (node 18
# on); node reads it from the file system when fetch is switched off.
find_program(KALVOR_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KALVOR_NODE} --no-experimental-fetch)
