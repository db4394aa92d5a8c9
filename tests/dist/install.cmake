# Installs the build into PREFIX, then checks every file a desktop and a packager expect and
# runs the freedesktop validators on them (offline).
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()

set(id org.kartgame.kart)
foreach(f bin/kart sbin/kart-service
          share/applications/${id}.desktop share/metainfo/${id}.metainfo.xml
          share/icons/hicolor/scalable/apps/${id}.svg
          share/man/man6/kart.6 share/man/man8/kart-service.8
          share/doc/kart/README.md share/doc/kart/README.kart-service.md)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# The installed programs run from the prefix.
foreach(program bin/kart sbin/kart-service)
  execute_process(COMMAND ${PREFIX}/${program} --version OUTPUT_VARIABLE out RESULT_VARIABLE rc TIMEOUT 20)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "^kart(-service)? [0-9]")
    message(FATAL_ERROR "${program} --version: ${rc} ${out}")
  endif()
endforeach()

# The validators: Debian's desktop-file-utils and appstream (tools/deps.sh); a man page must
# format without a warning.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
find_program(MAN man)
if(NOT DESKTOP_FILE_VALIDATE OR NOT APPSTREAMCLI)
  message(FATAL_ERROR "desktop-file-validate and appstreamcli are needed: run tools/deps.sh")
endif()
execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${PREFIX}/share/applications/${id}.desktop
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${out}${err}")
endif()
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --strict --pedantic ${PREFIX}/share/metainfo/${id}.metainfo.xml
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate: ${out}${err}")
endif()
if(MAN)
  foreach(page man6/kart.6 man8/kart-service.8)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 LC_ALL=C.UTF-8
                            ${MAN} --warnings -E UTF-8 -l ${PREFIX}/share/man/${page}
                    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT out MATCHES "EXIT STATUS")
      message(FATAL_ERROR "man ${page}: ${rc} ${err}")
    endif()
  endforeach()
endif()
