# The local login and the local commands (unlock, lock, exit, the sync
# information, dismissing a refusal, a manual backup), and the server
# command queue `komut`.
target_sources(dokvara_cekirdek PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/parola.cpp
  ${CMAKE_CURRENT_LIST_DIR}/yerel_komutlar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/komut.cpp)
target_link_libraries(dokvara_cekirdek PUBLIC PkgConfig::ARGON2)

dokvara_test(NAME parola_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/parola_test.cpp
             LIBS dokvara_cekirdek)
dokvara_test(NAME yerel_komutlar_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/yerel_komutlar_test.cpp
             LIBS dokvara_cekirdek dokvara_sahte)
# The command's road through the real sync cycle to the fake marina server.
dokvara_test(NAME komut_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/komut_test.cpp
             LIBS dokvara_senk dokvara_cekirdek dokvara_sahte dokvara_sahte_sunucu)
