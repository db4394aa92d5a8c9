# Runs `kart --scene race --screenshot` and checks that a PNG of the screen came out, and that the
# run printed nothing: a screenshot opens no sound device and probes no display where there is none.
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
# The signature, the header chunk's length and tag, then the width and height. The picture is
# at the render size: the race's adaptive resolution starts at 95 % of the 1280x720 window.
file(READ ${png} head LIMIT 24 HEX)
string(SUBSTRING "${head}" 0 32 tag)
string(SUBSTRING "${head}" 32 8 width_hex)
string(SUBSTRING "${head}" 40 8 height_hex)
math(EXPR width "0x${width_hex}")
math(EXPR height "0x${height_hex}")
math(EXPR shape "${width} * 720 - ${height} * 1280")
if(NOT tag STREQUAL "89504e470d0a1a0a0000000d49484452" OR width LESS 960 OR width GREATER 1280 OR NOT shape EQUAL 0)
  message(FATAL_ERROR "not a PNG of the 1280x720 screen's shape: ${head} (${width}x${height})")
endif()
