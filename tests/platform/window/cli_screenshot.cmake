# Runs `kart --scene race --screenshot` and checks that a 1280x720 PNG came out, and that the run
# printed nothing: no sound device is opened for a screenshot and no display is probed without one.
set(png ${WORK}/cli_race.png)
file(REMOVE ${png})
execute_process(COMMAND ${KART} --scene race --screenshot ${png} --at-frame 3 --store ${WORK}/cli_store.db
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "kart --screenshot exited with ${rc}: ${err}")
endif()
if(NOT EXISTS ${png})
  message(FATAL_ERROR "no PNG written: ${err}")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "a screenshot run should print nothing, but printed: ${err}")
endif()
# The signature, the header chunk's length and tag, then the width (1280) and height (720).
file(READ ${png} head LIMIT 24 HEX)
if(NOT head STREQUAL "89504e470d0a1a0a0000000d4948445200000500000002d0")
  message(FATAL_ERROR "not a 1280x720 PNG: ${head}")
endif()
