# Warnings for the project's own code.
# Designated initialisers leave the other members at their defaults on purpose.
set(DOKVARA_UYARILAR -Wall -Wextra -Wpedantic -Werror=unused-result -Wno-missing-field-initializers)

# dokvara_kod(target): the project's compile settings on one target.
function(dokvara_kod hedef)
  target_compile_options(${hedef} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${DOKVARA_UYARILAR}>)
  target_include_directories(${hedef} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

# dokvara_test(NAME name SOURCES ... [LIBS ...] [LABELS ...] [EKRAN])
# Registers one GoogleTest executable as one CTest test. EKRAN runs it under a
# fresh Xvfb display and gives it the label "ekran".
function(dokvara_test)
  cmake_parse_arguments(T "EKRAN" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  dokvara_kod(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
  set(etiketler ${T_LABELS})
  if(T_EKRAN)
    list(APPEND etiketler ekran)
    add_test(NAME ${T_NAME}
             COMMAND ${PROJECT_SOURCE_DIR}/scripts/ekranda $<TARGET_FILE:${T_NAME}>
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  else()
    list(APPEND etiketler birim)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${etiketler}" TIMEOUT ${T_TIMEOUT})
  if(T_EKRAN)
    # xvfb-run picks its display number racily: one window test at a time.
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK xvfb)
  endif()
endfunction()
