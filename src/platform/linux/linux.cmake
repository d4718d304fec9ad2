target_sources(dokvara_linux PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/klasorler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dosya.cpp
  ${CMAKE_CURRENT_LIST_DIR}/surec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resimler.cpp)

dokvara_test(NAME dosya_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dosya_test.cpp
  LIBS dokvara_linux)
dokvara_test(NAME surec_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/surec_test.cpp
  LIBS dokvara_linux)
