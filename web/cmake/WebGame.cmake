# The browser build's one product: the game as getaway.js + getaway.wasm, staged with its page,
# bundles, faces, icons and service worker into GETAWAY_WEB_OUT (see web/tools/stage.py).
set(GETAWAY_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the servable page goes")
set(GETAWAY_WEB_ICONS "" CACHE PATH "A folder of the game's icons as <size>.png, drawn by tools/icon")

# No threads in a page (no SharedArrayBuffer, so no cross-origin isolation is needed): what the
# renderer would draw on a worker thread it draws on the main thread when first needed.
target_compile_definitions(engine_render PRIVATE GETAWAY_NO_THREADS)

add_executable(getaway app/web/main.cpp)
target_link_libraries(getaway PRIVATE getaway_app)
# Emscripten's own HTML page is not used: the page is ours (web/index.html).
set_target_properties(getaway PROPERTIES SUFFIX ".js")
target_link_options(getaway PRIVATE
  -Oz                                 # binaryen's size passes at link: less to download and compile
  -sUSE_SDL=0                         # SDL2 is ours, not emscripten's JS SDL
  # What SDL2's audio calls from emscripten's JS library.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/cmake/sdl-js-functions.json
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  # The renderer uses core WebGL2 only: turning on every extension the browser lists costs the
  # context's creation ~0.1 s in a software WebGL, before the first frame.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sFETCH=1
  -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=[_main,_malloc,_free]
  --emit-symbol-map                   # index:name of each function, for web/tools/wasm_sizes.py
  -sEXPORTED_RUNTIME_METHODS=[UTF8ToString,stringToUTF8,lengthBytesUTF8]
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js")
set_property(TARGET getaway APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/pre.js)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB_RECURSE web_page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/page/* ${CMAKE_SOURCE_DIR}/web/tools/*.py)
file(GLOB_RECURSE web_data_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
add_custom_command(OUTPUT ${GETAWAY_WEB_OUT}/build.json
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/web/tools/stage.py
          --out ${GETAWAY_WEB_OUT} --program $<TARGET_FILE_DIR:getaway> --data ${CMAKE_SOURCE_DIR}/data
          --fonts ${GETAWAY_FONTS_BUILD_DIR} --page ${CMAKE_SOURCE_DIR}/web/page --icons "${GETAWAY_WEB_ICONS}"
          --version ${PROJECT_VERSION}
  DEPENDS getaway getaway_fonts ${web_page_files} ${web_data_files}
  COMMENT "Staging the page in ${GETAWAY_WEB_OUT}" VERBATIM)
add_custom_target(getaway_web ALL DEPENDS ${GETAWAY_WEB_OUT}/build.json)

# The benchmark's floor: an empty SDL2 + WebGL2 page linked with the game's flags, staged beside
# the game in its own folder (GETAWAY_WEB_OUT-floor), compressed the same way.
add_executable(floor_empty_page bench/web/floor_empty_page.cpp)
target_link_libraries(floor_empty_page PRIVATE PkgConfig::SDL2)
set_target_properties(floor_empty_page PROPERTIES SUFFIX ".js")
target_link_options(floor_empty_page PRIVATE -sUSE_SDL=0 -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/cmake/sdl-js-functions.json -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sENVIRONMENT=web)
add_custom_command(OUTPUT ${GETAWAY_WEB_OUT}-floor/index.html
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/web/tools/stage.py --floor
          --out ${GETAWAY_WEB_OUT}-floor --program $<TARGET_FILE_DIR:floor_empty_page> --page ${CMAKE_SOURCE_DIR}/bench/web
  DEPENDS floor_empty_page ${CMAKE_SOURCE_DIR}/bench/web/index.html ${CMAKE_SOURCE_DIR}/web/tools/stage.py VERBATIM)
add_custom_target(floor_empty_page_staged ALL DEPENDS ${GETAWAY_WEB_OUT}-floor/index.html)

# The verifier under node (GETAWAY_WEB_REPLAY=ON; scripts/replay-across-builds): the browser
# build's simulation plays records again and prints its state hash after every frame, for the
# comparison with the desktop build's. Not part of the page.
option(GETAWAY_WEB_REPLAY "Build getaway_replay for node" OFF)
if(GETAWAY_WEB_REPLAY)
  add_executable(getaway_replay ${CMAKE_SOURCE_DIR}/tools/getaway_replay.cpp)
  target_link_libraries(getaway_replay PRIVATE getaway_verify common_cli)
  set_target_properties(getaway_replay PROPERTIES SUFFIX ".js")
  target_link_options(getaway_replay PRIVATE -O2 -sUSE_SDL=0
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/cmake/sdl-js-functions.json
    -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sEXIT_RUNTIME=1)
endif()
