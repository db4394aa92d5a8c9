# `kart --scene plate` opens the plate editor: a headless run reports that scene.
set(store ${WORK}/plate-cli.db)
file(REMOVE ${store} ${store}-wal ${store}-shm)
execute_process(COMMAND ${KART} --scene plate --headless --frames 30 --store ${store} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^{\"scene\":\"plate\"" OR NOT out MATCHES "\"frames\":30")
  message(FATAL_ERROR "plate scene run failed (${rc}): ${out}")
endif()
