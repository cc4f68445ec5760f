# Installing Paxim as a desktop program, and its Debian package.
#
#   cmake --install build --prefix ~/.local      a per-user install
#   (cd build && cpack -G DEB)                    paxim_VERSION_ARCH.deb
#
# PREFIX/bin holds paxim and paxim-convert; the help text goes to
# PREFIX/share/paxim, where the programs look for it (../share/paxim from their
# folder) when it is not beside them.
include(GNUInstallDirs)

# Man pages are installed compressed, as Debian's policy asks (gzip -9n: no name
# or time stamp, so that the build is reproducible); man reads them either way.
find_program(GZIP_PROGRAM gzip)
function(paxim_install_man page)
  set(source ${CMAKE_SOURCE_DIR}/man/${page})
  if(GZIP_PROGRAM)
    set(copy ${CMAKE_BINARY_DIR}/man/${page})
    add_custom_command(OUTPUT ${copy}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
      COMMAND ${GZIP_PROGRAM} -9nf ${copy}
      DEPENDS ${source})
    add_custom_target(paxim_man_${page} ALL DEPENDS ${copy}.gz)
    install(FILES ${copy}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    install(FILES ${source} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endfunction()

install(FILES ${CMAKE_SOURCE_DIR}/resources/PAXIM.HLP DESTINATION ${CMAKE_INSTALL_DATADIR}/paxim)
if(TARGET paxim-convert)
  install(TARGETS paxim-convert RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  paxim_install_man(paxim-convert.1)
endif()

if(PAXIM_WITH_QT)
  install(TARGETS paxim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  paxim_install_man(paxim.1)
  install(FILES ${CMAKE_SOURCE_DIR}/desktop/paxim.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/desktop/paxim.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # The theme's icons, drawn at build time from the program's own icon.
  set(PAXIM_ICON_SIZES 16 22 24 32 48 64 128 256)
  set(PAXIM_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
  add_executable(paxim-makeicons ${CMAKE_SOURCE_DIR}/desktop/makeicons.cpp ${CMAKE_SOURCE_DIR}/resources/icondrawing.cpp)
  target_include_directories(paxim-makeicons PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(paxim-makeicons PRIVATE Qt6::Gui)
  set(icon_files "")
  foreach(size ${PAXIM_ICON_SIZES})
    list(APPEND icon_files ${PAXIM_ICON_DIR}/${size}x${size}/apps/paxim.png)
  endforeach()
  add_custom_command(OUTPUT ${icon_files}
    COMMAND paxim-makeicons ${PAXIM_ICON_DIR} ${PAXIM_ICON_SIZES}
    DEPENDS paxim-makeicons
    COMMENT "Drawing the icons")
  add_custom_target(paxim_icons ALL DEPENDS ${icon_files})
  install(DIRECTORY ${PAXIM_ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
  install(FILES ${CMAKE_SOURCE_DIR}/desktop/paxim.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# The Debian package; its dependencies come from the libraries the programs link.
set(PAXIM_PACKAGE_CONTACT "Paxim maintainers <maintainers@users.noreply.c-seed-ff79e484.example>"
    CACHE STRING "The Debian package's maintainer")
set(CPACK_PACKAGE_NAME paxim)
set(CPACK_PACKAGE_VENDOR "The Paxim developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "image viewer, converter and editor")
set(CPACK_PACKAGE_DESCRIPTION
    "Paxim shows one image at a time in a scrollable window, edits it (crop,\n\
resize, flip, rotate, colors) and saves it as JPEG, BMP, GIF, Targa or PNG.\n\
paxim-convert converts files from the command line with the same readers\n\
and writers.")
set(CPACK_PACKAGE_CONTACT "${PAXIM_PACKAGE_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
