# Conflict resolution.
target_sources(dokvara_senk PRIVATE ${CMAKE_CURRENT_LIST_DIR}/cakisma_cozumu.cpp)

dokvara_test(NAME cakisma_cozumu_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/cakisma_cozumu_test.cpp
             LIBS dokvara_senk dokvara_cekirdek dokvara_sahte dokvara_sahte_sunucu)
