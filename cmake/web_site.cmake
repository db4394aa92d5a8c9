# The browser build's program and the site it is served as (build/web/site): our own page, the
# program's JavaScript and WebAssembly, the packed fonts, a manifest, icons and a service worker.
# Every file but the page, the manifest and the worker carries a hash of its content in its name,
# so a server can let browsers keep it for good.
set(KART_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(_fonts ${CMAKE_BINARY_DIR}/fonts)
set(_site_src ${CMAKE_SOURCE_DIR}/src/app/site)
# Debian's python has the font tools; another python on PATH may not.
find_program(KART_HOST_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

# The glyphs the game can show: every character in its sources (the eight languages' tables and
# the UI) and the Latin, Cyrillic and ASCII ranges a player may type.
file(GLOB_RECURSE _text_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
set(_font_files ${_fonts}/DejaVuSans.ttf ${_fonts}/DroidSansFallbackFull.ttf)
add_custom_command(OUTPUT ${_font_files}
  COMMAND ${KART_HOST_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web_fonts.py ${_fonts} ${CMAKE_SOURCE_DIR}/src
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/web_fonts.py ${_text_sources}
  COMMENT "Cutting the fonts to the game's glyphs")
add_custom_target(kart_fonts DEPENDS ${_font_files})

add_executable(kart ${CMAKE_CURRENT_SOURCE_DIR}/web_main.cpp)
target_link_libraries(kart PRIVATE kart_app kart_browser)
add_dependencies(kart kart_fonts)
# The fonts sit where the desktop finds Debian's, so the font library looks for them unchanged.
target_link_options(kart PRIVATE
  "SHELL:--preload-file ${_fonts}/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "SHELL:--preload-file ${_fonts}/DroidSansFallbackFull.ttf@/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"
  -sENVIRONMENT=web -sEXPORTED_FUNCTIONS=_main,_malloc,_free -sEXIT_RUNTIME=0 --profiling-funcs)
set_target_properties(kart PROPERTIES SUFFIX .js LINK_DEPENDS "${_font_files}" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

file(GLOB _site_files CONFIGURE_DEPENDS ${_site_src}/*)
add_custom_target(kart_site ALL
  COMMAND ${KART_HOST_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web_site.py ${CMAKE_BINARY_DIR} ${_site_src} ${KART_SITE_DIR}
  DEPENDS kart ${CMAKE_SOURCE_DIR}/tools/web_site.py ${_site_files}
  COMMENT "Assembling the site in ${KART_SITE_DIR}")
