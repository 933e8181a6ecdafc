# The corpus replay of the normal tests (tests/core/tst_fuzz_corpus.cpp): every target's entry,
# compiled with the normal compiler against the app library, and the table of targets.
set(skyvane_fuzz_training)
set(skyvane_fuzz_entries)
set(skyvane_fuzz_table "")
macro(skyvane_fuzz_target name)
    list(APPEND skyvane_fuzz_entries ${CMAKE_SOURCE_DIR}/fuzz/${name}/fuzz_${name}.cpp)
    string(APPEND skyvane_fuzz_table "SKYVANE_FUZZ_TARGET(${name})\n")
endmacro()
include(${CMAKE_SOURCE_DIR}/fuzz/targets.cmake)
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/fuzz/FuzzTargets.inc CONTENT "${skyvane_fuzz_table}")
target_sources(tst_fuzz_corpus PRIVATE ${skyvane_fuzz_entries})
target_include_directories(tst_fuzz_corpus PRIVATE ${CMAKE_SOURCE_DIR}/fuzz ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
