# SPDX-License-Identifier: MIT
# Installation and the Debian package. Included at the end of the top-level CMakeLists.txt.
#
# The window finds its style sheets, its version text and the catalogue in its own folder, so
# everything it reads goes into one folder, OVRIKA_INSTALL_APPDIR (lib/ovrika under the prefix).
# On Linux bin/ovrika and bin/ovrika-cli are symbolic links to it: the program's folder is the
# folder of the resolved executable, so the link still finds the files.

include(GNUInstallDirs)

if(WIN32)
  set(_ovrika_default_appdir ".")
else()
  set(_ovrika_default_appdir "lib/ovrika")
endif()
set(OVRIKA_INSTALL_APPDIR "${_ovrika_default_appdir}" CACHE STRING
    "Folder under the prefix for the executables and the files they read beside them")

# Where the build put the files that are generated beside the executables.
set(_ovrika_built_dir "${OVRIKA_PROGRAM_DIR}")

set(_ovrika_programs "")
foreach(_target ovrika ovrika-cli)
  if(TARGET ${_target})
    list(APPEND _ovrika_programs ${_target})
  endif()
endforeach()
if(_ovrika_programs)
  install(TARGETS ${_ovrika_programs} RUNTIME DESTINATION "${OVRIKA_INSTALL_APPDIR}")
endif()

if(TARGET ovrika)
  install(FILES ${OVRIKA_STYLE_FILES} "${_ovrika_built_dir}/ovrika_app_ver.dat"
          DESTINATION "${OVRIKA_INSTALL_APPDIR}")
endif()
if(TARGET sample-catalogue)
  install(FILES "${_ovrika_built_dir}/dyscypliny.dat" "${_ovrika_built_dir}/czasopisma.dat"
                "${_ovrika_built_dir}/konferencje.dat"
          DESTINATION "${OVRIKA_INSTALL_APPDIR}")
endif()

if(UNIX AND NOT APPLE AND NOT OVRIKA_INSTALL_APPDIR STREQUAL CMAKE_INSTALL_BINDIR)
  # Relative links, so that the installed tree can be moved or packaged as it is.
  # Both folders are relative to the prefix; any common root gives the same relative path.
  file(RELATIVE_PATH _ovrika_bin_to_app "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${OVRIKA_INSTALL_APPDIR}")
  foreach(_program ${_ovrika_programs})
    install(CODE "
      set(_bindir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
      file(MAKE_DIRECTORY \"\${_bindir}\")
      message(STATUS \"Installing: \${_bindir}/${_program} -> ${_ovrika_bin_to_app}/${_program}\")
      file(CREATE_LINK \"${_ovrika_bin_to_app}/${_program}\" \"\${_bindir}/${_program}\" SYMBOLIC)
    ")
  endforeach()
endif()

if(TARGET ovrika AND UNIX AND NOT APPLE)
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/ovrika.desktop"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  install(FILES "${PROJECT_SOURCE_DIR}/resources/icons/ovrika.svg"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
endif()

# The licence, where Debian's policy looks for it.
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/ovrika"
        RENAME copyright)

# ---- Debian package --------------------------------------------------------------------------

set(CPACK_PACKAGE_NAME "ovrika")
set(CPACK_PACKAGE_VENDOR "Zirnovo")
set(CPACK_PACKAGE_CONTACT "Ovrika team")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE") # MIT
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Browser of the catalogue of scored journals and conferences")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Ovrika shows the Polish catalogue of scored journals and conferences, filtered by type, "
    "points, disciplines and title, with favourites kept between runs. The package includes a "
    "sample catalogue and the command-line tool ovrika-cli.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
if(WIN32)
  set(CPACK_GENERATOR "ZIP") # the folder as it is; the Debian settings below go unused
else()
  set(CPACK_GENERATOR "DEB")
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Ovrika team")
set(CPACK_DEBIAN_PACKAGE_SECTION "education")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Qt runtime as Debian 12 names it, written out rather than computed: dpkg-shlibdeps would
# miss what is only loaded at run time (the SVG icon engine in libqt6svg6, Qt's translations)
# and repeat the rest. The xcb platform plugin comes with libqt6gui6.
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6core6 (>= 6.4)" "libqt6gui6 (>= 6.4)" "libqt6widgets6 (>= 6.4)" "libqt6svg6 (>= 6.4)"
    "libqt6dbus6 (>= 6.4)" "qt6-translations-l10n" "libzip4 (>= 1.7)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-desktop-portal")
# cpack writes the package into the build folder, or where -B tells it.
include(CPack)
