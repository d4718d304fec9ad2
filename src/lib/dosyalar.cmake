# The files the store keeps: the encrypted file cache and the upload queue.
target_sources(dokvara_cekirdek PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dosya_onbellegi.cpp
  ${CMAKE_CURRENT_LIST_DIR}/yukleme_kuyrugu.cpp)

dokvara_test(NAME dosya_onbellegi_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/dosya_onbellegi_test.cpp
             LIBS dokvara_cekirdek dokvara_sahte)

# Benchmark (run by hand, never as a test): a store into a full cache against
# the same store into an empty one.
add_executable(dosya_onbellegi_bench ${CMAKE_CURRENT_LIST_DIR}/bench/dosya_onbellegi_bench.cpp)
dokvara_kod(dosya_onbellegi_bench)
target_link_libraries(dosya_onbellegi_bench PRIVATE dokvara_cekirdek dokvara_sahte)
