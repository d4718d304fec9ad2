target_sources(dokvara_cekirdek PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/uygulama.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http_istemci.cpp)
