# Device removal and the welcome feeds.
target_sources(dokvara_senk PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cihaz_kaldirma.cpp
  ${CMAKE_CURRENT_LIST_DIR}/karsilama.cpp)

set(KALDIRMA_TEST_KUTUPHANELERI dokvara_senk dokvara_cekirdek dokvara_sahte dokvara_sahte_sunucu)
dokvara_test(NAME cihaz_kaldirma_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/cihaz_kaldirma_test.cpp
             LIBS ${KALDIRMA_TEST_KUTUPHANELERI})
dokvara_test(NAME karsilama_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/karsilama_test.cpp
             LIBS ${KALDIRMA_TEST_KUTUPHANELERI})
