target_sources(dokvara_cekirdek PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/uygulama.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http_istemci.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kurulum.cpp)

dokvara_test(NAME http_istemci_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/http_istemci_test.cpp
  LIBS dokvara_cekirdek dokvara_test_destek)

dokvara_test(NAME kurulum_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/kurulum_test.cpp
  LIBS dokvara_cekirdek dokvara_sahte)

# Multipart form bodies of the HTTP client, and strict Base64.
target_sources(dokvara_cekirdek PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/http_cok_parcali.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base64.cpp)

dokvara_test(NAME base64_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/base64_test.cpp
  LIBS dokvara_cekirdek)

dokvara_test(NAME http_cok_parcali_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/http_cok_parcali_test.cpp
  LIBS dokvara_cekirdek dokvara_sahte_sunucu)
