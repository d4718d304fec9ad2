# The simulated recorder library: a C shared library under the real one's
# file name, in dahua/ of the build folder (beside the program) and beside
# the camera tests. Two variants for the loader's tests: one lacking
# CLIENT_GetPlayBackOsdTime, one whose initialisation fails.
find_package(JPEG REQUIRED)
pkg_check_modules(SIM_X11 REQUIRED IMPORTED_TARGET x11)

function(kamera_sim_kutuphanesi hedef klasor)
  add_library(${hedef} SHARED ${CMAKE_CURRENT_LIST_DIR}/kayit_cihazi.c ${CMAKE_CURRENT_LIST_DIR}/resim.c)
  target_include_directories(${hedef} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${hedef} PRIVATE -Wall -Wextra -fvisibility=hidden)
  target_compile_definitions(${hedef} PRIVATE SIM_VARSAYILAN_PAROLA="${DOKVARA_KAMERA_SIM_PAROLA}" ${ARGN})
  target_link_libraries(${hedef} PRIVATE PkgConfig::SIM_X11 JPEG::JPEG Threads::Threads m)
  set_target_properties(${hedef} PROPERTIES OUTPUT_NAME ${DOKVARA_KAMERA_KUTUPHANE_ADI} PREFIX "" SUFFIX ""
                        LIBRARY_OUTPUT_DIRECTORY ${klasor}/dahua C_STANDARD 11 C_EXTENSIONS ON)
endfunction()

kamera_sim_kutuphanesi(kamera_sim ${PROJECT_BINARY_DIR})
kamera_sim_kutuphanesi(kamera_sim_eksik ${CMAKE_CURRENT_BINARY_DIR}/eksik SIM_OSD_YOK)
kamera_sim_kutuphanesi(kamera_sim_baslamaz ${CMAKE_CURRENT_BINARY_DIR}/baslamaz SIM_BASLATMA_BASARISIZ)
# The tests find the library beside their own executable, as the program does.
add_custom_command(TARGET kamera_sim POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/dahua
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:kamera_sim> ${CMAKE_CURRENT_BINARY_DIR}/dahua/)
