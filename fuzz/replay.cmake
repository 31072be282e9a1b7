# The fuzz targets replay their seed corpus (fuzz/corpus: the samples, the faulty formulas, the
# scripts) under CTest, one test per target, built with the project's compiler and without
# libFuzzer: every build checks the seeds, not only the time-boxed fuzz run. Included by test/.
set(kalvor_fuzz_dir ${PROJECT_SOURCE_DIR}/fuzz)
file(GLOB kalvor_fuzz_seeds CONFIGURE_DEPENDS ${kalvor_fuzz_dir}/corpus/*)

# kalvor_fuzz_replay(<target> sources...)
function(kalvor_fuzz_replay name)
  add_executable(${name}_replay ${kalvor_fuzz_dir}/replay.cpp ${ARGN})
  target_link_libraries(${name}_replay PRIVATE kalvor_objects)
  kalvor_warnings(${name}_replay)
  add_test(NAME ${name}_replays_seeds COMMAND ${name}_replay ${kalvor_fuzz_seeds})
endfunction()

kalvor_fuzz_replay(exports_fuzzer ${kalvor_fuzz_dir}/exports_fuzzer.cpp ${PROJECT_SOURCE_DIR}/library/src/exports.cpp)
kalvor_fuzz_replay(engine_fuzzer ${kalvor_fuzz_dir}/engine_fuzzer.cpp)
kalvor_fuzz_replay(differential_fuzzer ${kalvor_fuzz_dir}/differential_fuzzer.cpp)
