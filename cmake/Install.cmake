# Installing the game: the binary to bin/, its collision module to lib/getaway/, the shipped data to share/getaway/ (found at run time
# next to the binary), the desktop entry, the icons at the usual sizes (painted by getaway_icon)
# and the AppStream metainfo. CPack makes a .deb (under /usr) and a relocatable .tar.gz from it.
include(GNUInstallDirs)
set(GETAWAY_APP_ID com.getaway.game)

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

install(TARGETS getaway RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The collision module, opened by the game from ../lib/getaway/ beside its bin/.
install(TARGETS getaway_bullet LIBRARY DESTINATION ${GETAWAY_PHYSICS_MODULE_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/getaway)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${GETAWAY_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/${GETAWAY_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_PACKAGE_NAME getaway)
set(CPACK_PACKAGE_VENDOR "Getaway Games")
set(CPACK_PACKAGE_CONTACT "Getaway Games <games@getaway.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Casual 3D puzzle game: draw a path out of the prison yard")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The texts are drawn with DejaVu from the system; libcurl is opened with the first request, so
# the linker's list of libraries does not name it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libcurl4")
# The .deb installs under /usr; the archive keeps bin/ and share/ side by side under its own folder,
# so that it runs wherever it is unpacked.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/CPackPerGenerator.cmake)
include(CPack)
