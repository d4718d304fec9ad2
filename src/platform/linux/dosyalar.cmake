# Files saved for the user: exclusive creation, the Downloads folder and the
# file manager over D-Bus (GIO).
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
target_sources(dokvara_linux PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/yeni_dosya.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dosya_yoneticisi_gio.cpp)
target_link_libraries(dokvara_linux PUBLIC PkgConfig::GIO)

dokvara_test(NAME yeni_dosya_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/yeni_dosya_test.cpp
  LIBS dokvara_linux)
