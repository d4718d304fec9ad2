# The single-instance guard: flock plus a Unix socket.
target_sources(dokvara_linux PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tek_ornek.cpp)

dokvara_test(NAME tek_ornek_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tek_ornek_test.cpp
  LIBS dokvara_linux)
