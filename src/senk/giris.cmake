# Marina discovery and enrolment, and the first full download.
target_sources(dokvara_senk PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/etkinlestirme.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ilk_esitleme.cpp)

set(GIRIS_TEST_KUTUPHANELERI dokvara_senk dokvara_cekirdek dokvara_sahte dokvara_sahte_sunucu)
dokvara_test(NAME etkinlestirme_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/etkinlestirme_test.cpp
             LIBS ${GIRIS_TEST_KUTUPHANELERI})
dokvara_test(NAME ilk_esitleme_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ilk_esitleme_test.cpp
             LIBS ${GIRIS_TEST_KUTUPHANELERI})
