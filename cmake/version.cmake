# Writes the version source: the project's version and the commit it was built from. Run at
# every build (cmake -P) so the commit follows new commits; OUT changes only when its text does.
# COMMIT, when given (a packager building from a tarball), wins over git; outside a git checkout
# and without it the version stands alone.
if(NOT COMMIT)
  execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc ERROR_QUIET)
  if(NOT rc EQUAL 0)
    set(COMMIT "")
  endif()
endif()
set(KART_VERSION "${VERSION}")
set(KART_COMMIT "${COMMIT}")
configure_file("${IN}" "${OUT}" @ONLY)
