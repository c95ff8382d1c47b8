# What `cmake --install` puts in place and what `cpack` packs into a .deb:
# the programs, their manual pages, the bash completion, the example files
# and, with the window, its menu entry and icon.
include(GNUInstallDirs)

set(DUMPER_PROGRAMS dumper-cli handset-sim)
if(TARGET dumper)
  list(APPEND DUMPER_PROGRAMS dumper)
endif()
install(TARGETS ${DUMPER_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES man/dumper-cli.1 man/handset-sim.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET dumper)
  install(FILES man/dumper.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # The application menu's entry and its icon, drawn for the tool
  # (packaging/tavrel-dumper.svg; the PNGs rendered from it with rsvg-convert).
  install(FILES packaging/tavrel-dumper.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES packaging/tavrel-dumper.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size 48 128)
    install(FILES packaging/tavrel-dumper-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME tavrel-dumper.png)
  endforeach()
endif()
install(FILES completion/dumper-cli.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME dumper-cli)
# The documentation folder is named after the package, not the project.
install(FILES examples/flash.txt examples/tfs.cfg DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavrel-dumper/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrel-dumper)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tavrel Dumper maintainers <dumper@tavrel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Service tool for PCF5087 GSM handsets: NOR and NAND dumps, erase")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Dumps the NOR flash and the NAND files of a handset built on the PCF5087
baseband over its serial cable, and erases NOR sectors or the NAND volume.
Provides dumper-cli for the terminal and scripts, the window dumper when it
was built, and handset-sim, a simulated handset for trying the tool.

The serial ports belong to the dialout group: the user must be in the
dialout group (sudo usermod -aG dialout $USER, then log in again) to open
the handset's port.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The completion works only where bash-completion loads it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bash-completion)
# The package ships the programs without their debugging information, which
# is most of their size; a build tree keeps it for whoever debugs.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
