# The record store and what hangs off it: record views, the record save and
# the outbox, the conflicts, the journal and change feed, local backups, and the record
# commands `tablolar` and `kaydet`.
target_sources(dokvara_cekirdek PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/kayit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_tarama.cpp
  ${CMAKE_CURRENT_LIST_DIR}/giden.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cakisma.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gunluk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/yedek.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kayit_komutlari.cpp)

dokvara_test(NAME gunluk_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/gunluk_test.cpp
             LIBS dokvara_cekirdek dokvara_sahte)
dokvara_test(NAME json_tarama_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/json_tarama_test.cpp
             LIBS dokvara_cekirdek)
dokvara_test(NAME kayit_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/kayit_test.cpp
             LIBS dokvara_cekirdek dokvara_sahte)
dokvara_test(NAME giden_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/giden_test.cpp
             LIBS dokvara_cekirdek dokvara_sahte)
dokvara_test(NAME yedek_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/yedek_test.cpp
             LIBS dokvara_cekirdek dokvara_sahte)
dokvara_test(NAME kayit_komutlari_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/kayit_komutlari_test.cpp
             LIBS dokvara_cekirdek dokvara_sahte)

# Benchmarks (run by hand, never as a test): the record commands against raw
# SQLCipher on a large marina's data.
add_executable(kayit_bench ${CMAKE_CURRENT_LIST_DIR}/bench/kayit_bench.cpp)
dokvara_kod(kayit_bench)
target_link_libraries(kayit_bench PRIVATE dokvara_cekirdek dokvara_sahte benchmark::benchmark)
