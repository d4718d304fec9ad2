target_sources(dokvara_linux PRIVATE ${CMAKE_CURRENT_LIST_DIR}/klasorler.cpp)
target_sources(dokvara_linux PRIVATE ${CMAKE_CURRENT_LIST_DIR}/resimler.cpp)
