# The encrypted local store's foundation: the SQLite layer, opening the
# database, the settings table, and time texts.
target_sources(dokvara_cekirdek PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/vt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/veritabani.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ayar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/saat.cpp)

dokvara_test(NAME vt_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/vt_test.cpp
             LIBS dokvara_cekirdek)
dokvara_test(NAME veritabani_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/veritabani_test.cpp
             LIBS dokvara_cekirdek dokvara_sahte)
dokvara_test(NAME ayar_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ayar_test.cpp
             LIBS dokvara_cekirdek dokvara_sahte)
dokvara_test(NAME saat_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/saat_test.cpp
             LIBS dokvara_cekirdek)
dokvara_test(NAME kilit_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/kilit_test.cpp
             LIBS dokvara_cekirdek dokvara_sahte)
