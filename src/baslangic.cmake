# The start-up benchmark (not a test): exec to the page's first `durum`
# answer, against a one-line page served the same way, in one run.
add_executable(bench_acilis ${CMAKE_CURRENT_LIST_DIR}/bench/acilis.cpp)
dokvara_kod(bench_acilis)
target_link_libraries(bench_acilis PRIVATE dokvara_program)
target_compile_definitions(bench_acilis PRIVATE
  BOS_SAYFA_PROGRAMI="$<TARGET_FILE:bench_bos_sayfa>")
add_dependencies(bench_acilis bench_bos_sayfa)
