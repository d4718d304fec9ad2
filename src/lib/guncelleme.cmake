# The updater: the signed release manifest, minisign verification with
# libsodium, the atomic replacement of the executable and the restart.

# The Base64 text of the minisign public key file that release signatures
# are verified against. No key is built in: without one, the program offers
# no update and refuses every install.
set(DOKVARA_GUNCELLEME_ANAHTARI "" CACHE STRING
    "Base64 of the minisign public key file that verifies updates (empty: no updates)")

target_sources(dokvara_cekirdek PRIVATE ${CMAKE_CURRENT_LIST_DIR}/guncelleme.cpp)
target_link_libraries(dokvara_cekirdek PUBLIC PkgConfig::SODIUM)
# Only this file sees the key, so changing it rebuilds one source.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/guncelleme.cpp PROPERTIES
  COMPILE_DEFINITIONS "DOKVARA_GUNCELLEME_ANAHTARI_DEGERI=\"${DOKVARA_GUNCELLEME_ANAHTARI}\"")

dokvara_test(NAME guncelleme_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/guncelleme_test.cpp
  LIBS dokvara_cekirdek dokvara_test_destek)
