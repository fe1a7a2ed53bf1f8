# The browser build's libraries: the same ones the desktop links, built for WebAssembly by
# scripts/web-libraries into one prefix (GETAWAY_WEB_PREFIX), found through its pkg-config files.
# Header-only libraries are taken from the build machine's packages, copied into the build folder
# so that the compiler never sees the machine's own system headers.
if(NOT GETAWAY_WEB_PREFIX OR NOT EXISTS "${GETAWAY_WEB_PREFIX}/lib/pkgconfig")
  message(FATAL_ERROR "GETAWAY_WEB_PREFIX must name the prefix scripts/web-libraries prints")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${GETAWAY_WEB_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${GETAWAY_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
unset(ENV{PKG_CONFIG_SYSROOT_DIR})

# Every C++ file catches its own exceptions (parse errors, bad numbers) with the browser's native
# exception handling; emscripten's default would abort at the first throw.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fwasm-exceptions>)
# The coroutines come from <experimental/coroutine> here (see web/compat/coroutine).
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(-fwasm-exceptions)
# Link-time optimisation across the game and its libraries (built for it by scripts/web-libraries).
add_compile_options(-flto)
add_link_options(-flto)

# Checked again at every configure: the prefix moves when the libraries' recipe changes, and
# pkg-config's answers are otherwise kept from the first configure.
foreach(found SDL2 TEXT_LIBS UTF8PROC WEB_SQLITE WEB_BULLET)
  unset(__pkg_config_checked_${found} CACHE)
endforeach()
# ... and so are the library files it found (pkgcfg_lib_<module>_<library>), which would otherwise
# keep naming the old prefix's archives.
get_cmake_property(cached_variables CACHE_VARIABLES)
foreach(v ${cached_variables})
  if(v MATCHES "^pkgcfg_lib_(SDL2|TEXT_LIBS|UTF8PROC|WEB_SQLITE|WEB_BULLET)_")
    unset(${v} CACHE)
  endif()
endforeach()
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(TEXT_LIBS REQUIRED IMPORTED_TARGET freetype2 harfbuzz fribidi)
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
pkg_check_modules(WEB_SQLITE REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(WEB_BULLET REQUIRED IMPORTED_TARGET bullet)
add_library(SQLite::SQLite3 ALIAS PkgConfig::WEB_SQLITE)
# The names the desktop build gives its statically linked small libraries (FriBidi is in TEXT_LIBS).
add_library(getaway_sqlite3 INTERFACE IMPORTED GLOBAL)
set_target_properties(getaway_sqlite3 PROPERTIES INTERFACE_LINK_LIBRARIES PkgConfig::WEB_SQLITE)
add_library(getaway_utf8proc INTERFACE IMPORTED GLOBAL)
set_target_properties(getaway_utf8proc PROPERTIES INTERFACE_LINK_LIBRARIES PkgConfig::UTF8PROC)
add_library(getaway_fribidi INTERFACE IMPORTED GLOBAL)
set(GETAWAY_BULLET_LIBS PkgConfig::WEB_BULLET)
# WebGL2 comes with emscripten's own GL library; requests go through the browser's fetch; no threads.
set(GETAWAY_GL_LIBS "")
set(GETAWAY_NET_LIBS "")
add_library(Threads::Threads INTERFACE IMPORTED)

set(web_headers "${CMAKE_BINARY_DIR}/system-headers")
foreach(h nlohmann glm stb CLI tiny_gltf.h)
  if(NOT EXISTS "/usr/include/${h}")
    message(FATAL_ERROR "/usr/include/${h} is missing (scripts/deps.sh installs it)")
  endif()
  file(COPY "/usr/include/${h}" DESTINATION "${web_headers}")
endforeach()
include_directories(SYSTEM "${web_headers}" "${CMAKE_SOURCE_DIR}/web/compat")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set(CLI11_INCLUDE_DIR "${web_headers}" CACHE PATH "CLI11's headers" FORCE)
