# A lost race with the scripted advert finishing or being skipped: `kart --headless --scene race
# --autopilot=dry --ads OUTCOME`, its summary line and the revive count in the store afterwards.
# Run with -DOUTCOME=finished|skipped.
set(store ${WORK}/revive-${OUTCOME}.db)
file(REMOVE ${store} ${store}-wal ${store}-shm)
execute_process(COMMAND ${KART} --headless --scene race --autopilot=dry --ads ${OUTCOME} --store ${store}
                OUTPUT_VARIABLE out RESULT_VARIABLE rc TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the run failed (${rc}): ${out}")
endif()
if(OUTCOME STREQUAL "finished")
  set(revived 1)
  set(views "1\n")
else()
  set(revived 0)
  set(views "")
endif()
if(NOT out MATCHES "\"finished\":false" OR NOT out MATCHES "\"result\":\"lost\"" OR NOT out MATCHES "\"revived\":${revived}"
   OR NOT out MATCHES "\"hits\":0" OR NOT out MATCHES "\"resolution\":0\\.95")
  message(FATAL_ERROR "unexpected summary with --ads ${OUTCOME}: ${out}")
endif()
execute_process(COMMAND ${KART} store get Views --store ${store} OUTPUT_VARIABLE got ERROR_QUIET)
if(NOT got STREQUAL views)
  message(FATAL_ERROR "Views after --ads ${OUTCOME} is '${got}', expected '${views}'")
endif()
