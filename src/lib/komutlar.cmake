# The status object and the events, the argument reader and the command
# dispatcher.
target_sources(dokvara_cekirdek PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/arguman.cpp
  ${CMAKE_CURRENT_LIST_DIR}/durum.cpp
  ${CMAKE_CURRENT_LIST_DIR}/olay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/komut_tanimi.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dagitici.cpp)

dokvara_test(NAME arguman_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/arguman_test.cpp
  LIBS dokvara_cekirdek)
dokvara_test(NAME durum_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/durum_test.cpp
  LIBS dokvara_cekirdek dokvara_sahte)
dokvara_test(NAME dagitici_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dagitici_test.cpp
  LIBS dokvara_cekirdek dokvara_sahte)
