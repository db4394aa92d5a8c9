# A newcomer's race: `kart --headless --scene race --autopilot=line` holds the accelerator and
# follows the road's centre line, never turning for a canister, and still finishes the three laps
# (the canisters stand on the line).
set(store ${WORK}/newcomer.db)
file(REMOVE ${store} ${store}-wal ${store}-shm)
execute_process(COMMAND ${KART} --headless --scene race --autopilot=line --store ${store}
                OUTPUT_VARIABLE out RESULT_VARIABLE rc TIMEOUT 120)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\"laps\":3" OR NOT out MATCHES "\"result\":\"finished\"")
  message(FATAL_ERROR "the line driver did not finish (${rc}): ${out}")
endif()
