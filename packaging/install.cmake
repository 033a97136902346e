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

# The generated sample and its version text come from the build's own copy of them, never from
# the program's folder in the build, where an import may have replaced them.
set(_ovrika_shipped_dir "${OVRIKA_SHIPPED_DIR}")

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
  install(FILES ${OVRIKA_STYLE_FILES} "${_ovrika_shipped_dir}/ovrika_app_ver.dat"
          DESTINATION "${OVRIKA_INSTALL_APPDIR}")
endif()
if(TARGET sample-catalogue)
  install(FILES "${_ovrika_shipped_dir}/dyscypliny.dat" "${_ovrika_shipped_dir}/czasopisma.dat"
                "${_ovrika_shipped_dir}/konferencje.dat"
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

if(UNIX AND NOT APPLE)
  include("${CMAKE_CURRENT_LIST_DIR}/desktop.cmake")
endif()

# ---- Debian package --------------------------------------------------------------------------

set(CPACK_PACKAGE_NAME "ovrika")
set(CPACK_PACKAGE_VENDOR "Zirnovo")
# Who answers for the package: Debian wants a name and a mail address.
set(OVRIKA_MAINTAINER "Ovrika team <ovrika@zirnovo.pl>" CACHE STRING
    "Maintainer of the Debian package, as Name <address>")
set(CPACK_PACKAGE_CONTACT "${OVRIKA_MAINTAINER}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE") # MIT
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "browser of the catalogue of scored journals and conferences")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Ovrika shows the Polish catalogue of scored journals and conferences, filtered\n"
    "by type, points, disciplines and title, with favourites kept between runs.\n"
    "The package includes a generated sample catalogue and the command-line tool\n"
    "ovrika-cli, which also imports the official list.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
if(WIN32)
  set(CPACK_GENERATOR "ZIP") # the folder as it is; the Debian settings below go unused
else()
  set(CPACK_GENERATOR "DEB")
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${OVRIKA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "education")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the executables link come from dpkg-shlibdeps. Written out are only what the
# program loads at run time, which it cannot see: Qt's translations of its own dialog texts.
# (The SVG icon engine and the xcb platform plugin come with libqt6svg6 and libqt6gui6, which
# the executables link.)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-desktop-portal")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# cpack writes the package into the build folder, or where -B tells it.
include(CPack)
