# Installing the game in Debian's layout for games: the binary to games/, its collision module to
# lib/games/getaway/, the shipped data and faces to share/games/getaway/ (found at run time from
# the binary's own place), the desktop entry, the icons at the usual sizes (painted by
# getaway_icon), the AppStream metainfo, the manual page, the copyright and the changelog.
# CPack makes a .deb (under /usr) and a relocatable .tar.gz (the same tree under its own folder).
include(GNUInstallDirs)
set(GETAWAY_APP_ID com.getaway.game)
set(GETAWAY_GAMES_BINDIR games)
set(GETAWAY_GAMES_DATADIR ${CMAKE_INSTALL_DATADIR}/games/getaway)
set(GETAWAY_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/getaway)

add_executable(getaway_icon ${CMAKE_SOURCE_DIR}/tools/icon/main.cpp ${CMAKE_SOURCE_DIR}/tools/icon/IconPainter.cpp)
target_include_directories(getaway_icon PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(getaway_icon PRIVATE engine_render)

set(GETAWAY_ICON_SIZES 16 24 32 48 64 128 256 512)
set(icon_files)
foreach(size ${GETAWAY_ICON_SIZES})
  set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${GETAWAY_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND getaway_icon ${size} ${png}
    DEPENDS getaway_icon VERBATIM)
  list(APPEND icon_files ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(getaway_icons ALL DEPENDS ${icon_files})

configure_file(${CMAKE_SOURCE_DIR}/packaging/${GETAWAY_APP_ID}.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/${GETAWAY_APP_ID}.metainfo.xml @ONLY)

install(TARGETS getaway RUNTIME DESTINATION ${GETAWAY_GAMES_BINDIR})
# The collision module, opened by the game from ../lib/games/getaway/ beside its games/.
install(TARGETS getaway_bullet LIBRARY DESTINATION ${GETAWAY_PHYSICS_MODULE_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${GETAWAY_GAMES_DATADIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${GETAWAY_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/${GETAWAY_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The faces, in the data's fonts/. Installed under /usr (the .deb) they are links to the files of
# Debian's font packages, which the package depends on: the system keeps one copy and its
# updates. Anywhere else (the .tar.gz, a private prefix) they are copies, so the game carries
# its faces wherever it goes.
install(CODE "set(getaway_font_files \"${getaway_font_files}\")
  set(fonts \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${GETAWAY_GAMES_DATADIR}/fonts\")
  file(MAKE_DIRECTORY \"\${fonts}\")
  foreach(src \${getaway_font_files})
    get_filename_component(name \${src} NAME)
    file(REMOVE \"\${fonts}/\${name}\")
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
      file(RELATIVE_PATH target \"/usr/${GETAWAY_GAMES_DATADIR}/fonts\" \${src})
      message(STATUS \"Installing link: \${fonts}/\${name} -> \${target}\")
      file(CREATE_LINK \${target} \"\${fonts}/\${name}\" SYMBOLIC)
    elseif(EXISTS \${src})
      message(STATUS \"Installing: \${fonts}/\${name}\")
      file(COPY_FILE \${src} \"\${fonts}/\${name}\")
    endif()
  endforeach()")

# Debian's documents of a package: the manual page (section 6, games), the copyright with the
# licences of everything shipped, and the changelog, both compressed as Debian expects.
set(doc_out ${CMAKE_BINARY_DIR}/packaging)
add_custom_command(OUTPUT ${doc_out}/getaway.6.gz ${doc_out}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${doc_out}
  COMMAND sh -c "gzip -9n -c '${CMAKE_SOURCE_DIR}/packaging/getaway.6' > '${doc_out}/getaway.6.gz'"
  COMMAND sh -c "gzip -9n -c '${CMAKE_SOURCE_DIR}/packaging/changelog' > '${doc_out}/changelog.gz'"
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/getaway.6 ${CMAKE_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(getaway_docs ALL DEPENDS ${doc_out}/getaway.6.gz ${doc_out}/changelog.gz)
install(FILES ${doc_out}/getaway.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${doc_out}/changelog.gz DESTINATION ${GETAWAY_DOCDIR})

set(CPACK_PACKAGE_NAME getaway)
set(CPACK_PACKAGE_VENDOR "Getaway Games")
set(CPACK_PACKAGE_CONTACT "Getaway Games <games@getaway.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Casual 3D puzzle game: draw a path out of the prison yard")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://getaway.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DESCRIPTION "Getaway is a casual 3D puzzle game in short levels. In each level a group of
runners waits in a prison yard. Press on the start pad and draw a path to a
parking bay; every later press sends the next runner along it. A runner that
waits in a bay for a second scores; one that touches a wall, a hazard or a
guard loses the level.

Forty levels in two sets, played with the mouse, the keyboard or a game
controller. The game shows advertising banners and full-screen ads, and a
leaderboard publishes the player's chosen name.")
# The faces are links to Debian's font packages (see the install of fonts/ above): the Latin,
# Greek, Cyrillic and the scripts of the shipped languages are needed; CJK and colour emoji only
# draw players' names written in them, so the game runs without them (boxes instead).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-noto-core, libcurl4")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, fonts-noto-color-emoji")
# libcurl is opened with the first request, so the linker's list of libraries does not name it.
# The .deb installs under /usr; the archive keeps bin/ and share/ side by side under its own folder,
# so that it runs wherever it is unpacked.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/CPackPerGenerator.cmake)
include(CPack)

# What the packages hold, built alone (scripts/package, the package test): the game, its module,
# icons, faces and documents, without the tests, benchmarks and tools.
add_custom_target(getaway_installed)
add_dependencies(getaway_installed getaway getaway_bullet getaway_icons getaway_fonts getaway_docs)
