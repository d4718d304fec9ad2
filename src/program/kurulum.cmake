# The per-user install: `cmake --install <build> --prefix <P>` (scripts/kur
# uses P = ~/.local) puts
#   P/share/dokvara/dokvara            the program, with dahua/ beside it
#                                      (holding the simulated recorder library)
#   P/share/dokvara/kurulum-listesi    what this install put in place
#   P/bin/dokvara                      a link to the program
#   P/share/applications/tr.dokvara.masaustu.desktop
#   P/share/icons/hicolor/<N>x<N>/apps/tr.dokvara.masaustu.png, scalable/
# and nothing else. The data folder (P/share/tr.dokvara.masaustu with the
# default XDG folders) is never touched. scripts/kaldir removes what the
# list names.
set(DOKVARA_KURULUM_KLASORU share/dokvara)
# The window's class as X sees it: GTK capitalises the program name.
set(DOKVARA_PENCERE_SINIFI Tr.dokvara.masaustu)

# The folders this install is about to create, so that the uninstall removes
# them and no folder that was there before.
set(DOKVARA_KURULUM_KLASORLERI
  bin share share/applications share/icons share/icons/hicolor ${DOKVARA_KURULUM_KLASORU}
  ${DOKVARA_KURULUM_KLASORU}/dahua share/icons/hicolor/scalable share/icons/hicolor/scalable/apps)
foreach(boy 16 24 32 48 64 256)
  list(APPEND DOKVARA_KURULUM_KLASORLERI share/icons/hicolor/${boy}x${boy} share/icons/hicolor/${boy}x${boy}/apps)
endforeach()
install(CODE "
  set(DOKVARA_YENI_KLASORLER)
  # Installed again over an earlier install: the folders that one made are
  # still this install's to remove.
  set(eski \"\${CMAKE_INSTALL_PREFIX}/${DOKVARA_KURULUM_KLASORU}/kurulum-listesi\")
  if(EXISTS \"\${eski}\")
    file(STRINGS \"\${eski}\" eski_satirlar REGEX \"^klasor \")
    foreach(satir \${eski_satirlar})
      string(SUBSTRING \"\${satir}\" 7 -1 k)
      list(APPEND DOKVARA_YENI_KLASORLER \"\${k}\")
    endforeach()
  endif()
  foreach(k ${DOKVARA_KURULUM_KLASORLERI})
    if(NOT EXISTS \"\${CMAKE_INSTALL_PREFIX}/\${k}\")
      list(APPEND DOKVARA_YENI_KLASORLER \"\${CMAKE_INSTALL_PREFIX}/\${k}\")
    endif()
  endforeach()
")

install(TARGETS dokvara RUNTIME DESTINATION ${DOKVARA_KURULUM_KLASORU})
# The recorder library's folder, with the simulated library in it until a
# real one is put there by hand.
install(DIRECTORY DESTINATION ${DOKVARA_KURULUM_KLASORU}/dahua)
install(TARGETS kamera_sim LIBRARY DESTINATION ${DOKVARA_KURULUM_KLASORU}/dahua)

set(simgeler ${PROJECT_SOURCE_DIR}/ui/assets)
foreach(boy 16 24 32 48 64 256)
  install(FILES ${simgeler}/pencere/simge-${boy}.png
          DESTINATION share/icons/hicolor/${boy}x${boy}/apps
          RENAME tr.dokvara.masaustu.png)
endforeach()
install(FILES ${simgeler}/simge.svg DESTINATION share/icons/hicolor/scalable/apps
        RENAME tr.dokvara.masaustu.svg)

# Written at install time, when the prefix is known.
install(CODE "
  set(program \"\${CMAKE_INSTALL_PREFIX}/${DOKVARA_KURULUM_KLASORU}/dokvara\")
  set(DOKVARA_KURULU_PROGRAM \"\${program}\")
  set(DOKVARA_PENCERE_SINIFI \"${DOKVARA_PENCERE_SINIFI}\")
  set(giris \"\${CMAKE_INSTALL_PREFIX}/share/applications/tr.dokvara.masaustu.desktop\")
  configure_file(\"${CMAKE_CURRENT_LIST_DIR}/tr.dokvara.masaustu.desktop.in\" \"\${giris}\" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${giris}\")
  message(STATUS \"Installing: \${giris}\")
  set(bag \"\${CMAKE_INSTALL_PREFIX}/bin/dokvara\")
  file(MAKE_DIRECTORY \"\${CMAKE_INSTALL_PREFIX}/bin\")
  file(CREATE_LINK \"\${program}\" \"\${bag}\" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${bag}\")
  message(STATUS \"Installing: \${bag}\")
  set(liste \"\${CMAKE_INSTALL_PREFIX}/${DOKVARA_KURULUM_KLASORU}/kurulum-listesi\")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${liste}\")
  list(REMOVE_DUPLICATES CMAKE_INSTALL_MANIFEST_FILES)
  set(satirlar)
  foreach(d \${CMAKE_INSTALL_MANIFEST_FILES})
    string(APPEND satirlar \"dosya \${d}\\n\")
  endforeach()
  list(REMOVE_DUPLICATES DOKVARA_YENI_KLASORLER)
  foreach(k \${DOKVARA_YENI_KLASORLER})
    string(APPEND satirlar \"klasor \${k}\\n\")
  endforeach()
  file(WRITE \"\${liste}\" \"\${satirlar}\")
")
