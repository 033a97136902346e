# SPDX-License-Identifier: MIT
# What a Linux desktop and Debian expect of an installed program besides the program: manual
# pages, shell completion, the AppStream description and the changelog. Included by install.cmake.

set(_ovrika_gen "${CMAKE_BINARY_DIR}/packaging")
find_program(OVRIKA_HELP2MAN help2man)
find_program(OVRIKA_GZIP gzip)
if(NOT OVRIKA_GZIP)
  message(WARNING "gzip not found: no manual pages and no changelog are installed")
endif()

# gzip -9n: no name and no time stamp in the header, so that the same input gives the same bytes.
function(_ovrika_gzip input output)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND sh -c "\"$1\" -9nc \"$2\" > \"$3\"" sh "${OVRIKA_GZIP}" "${input}" "${output}"
    DEPENDS "${input}"
    VERBATIM)
endfunction()

# The manual pages are the programs' own --help and --version, set out by help2man, with the
# page's one-line name; so the page never tells anything else than the program does.
set(_ovrika_manpages "")
if(OVRIKA_HELP2MAN AND OVRIKA_GZIP AND NOT CMAKE_CROSSCOMPILING)
  set(_ovrika_man_names
      "ovrika|browse the catalogue of scored journals and conferences"
      "ovrika-cli|the catalogue of scored journals and conferences from the command line")
  foreach(_entry ${_ovrika_man_names})
    string(REPLACE "|" ";" _entry "${_entry}")
    list(GET _entry 0 _program)
    list(GET _entry 1 _name)
    if(NOT TARGET ${_program})
      continue()
    endif()
    set(_page "${_ovrika_gen}/${_program}.1")
    add_custom_command(
      OUTPUT "${_page}"
      # A sanitizer build would otherwise report Qt's one-time allocations at exit.
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
              "${OVRIKA_HELP2MAN}" --no-info --section=1 --name=${_name}
              --source=Ovrika --output=${_page} $<TARGET_FILE:${_program}>
      DEPENDS ${_program}
      COMMENT "Writing the manual page of ${_program}"
      VERBATIM)
    _ovrika_gzip("${_page}" "${_page}.gz")
    list(APPEND _ovrika_manpages "${_page}.gz")
  endforeach()
  add_custom_target(ovrika-manpages ALL DEPENDS ${_ovrika_manpages})
  install(FILES ${_ovrika_manpages} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
elseif(NOT OVRIKA_HELP2MAN)
  message(STATUS "help2man not found: no manual pages (bash scripts/deps.sh run installs it)")
endif()

if(TARGET ovrika-cli)
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/bash-completion/ovrika-cli"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions")
endif()

if(TARGET ovrika)
  # The screenshots are the README's; AppStream wants them by an address on the web.
  set(OVRIKA_SCREENSHOT_URL "https://zirnovo.pl/ovrika/docs" CACHE STRING
      "Web address of the folder that holds docs/screenshot-*.png, for the AppStream metadata")
  configure_file("${PROJECT_SOURCE_DIR}/packaging/pl.zirnovo.ovrika.metainfo.xml.in"
                 "${_ovrika_gen}/pl.zirnovo.ovrika.metainfo.xml" @ONLY)
  install(FILES "${_ovrika_gen}/pl.zirnovo.ovrika.metainfo.xml"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
endif()

# A package whose version has no Debian revision is a native one: its changelog is changelog.gz.
if(OVRIKA_GZIP)
  _ovrika_gzip("${PROJECT_SOURCE_DIR}/packaging/changelog" "${_ovrika_gen}/changelog.gz")
  add_custom_target(ovrika-changelog ALL DEPENDS "${_ovrika_gen}/changelog.gz")
  install(FILES "${_ovrika_gen}/changelog.gz" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/ovrika")
endif()
