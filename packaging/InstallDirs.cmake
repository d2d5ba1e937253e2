# Where an installed game puts its parts, shared by the install rules and by
# kap_install (which finds the data folder from the program folder).
include_guard(GLOBAL)
include(GNUInstallDirs)

# Debian puts games' programs in /usr/games; only links to the programs go
# there, the programs themselves sit beside their modules.
set(KAP_INSTALL_GAMESDIR "games" CACHE STRING "Folder (under the prefix) for the program links")
# The program folder is private and architecture-specific. On Debian it is
# the multiarch folder whatever the prefix, so the package comes out the same
# from any build folder (and dpkg adds no ldconfig calls for it).
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(KAP_INSTALL_PROGRAMDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}/kapitalia")
else()
  set(KAP_INSTALL_PROGRAMDIR "${CMAKE_INSTALL_LIBDIR}/kapitalia")
endif()
set(KAP_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/kapitalia")
# GNUInstallDirs names it after the project ("Kapitalia"); Debian after the package.
set(KAP_INSTALL_DOCDIR "${CMAKE_INSTALL_DATADIR}/doc/kapitalia")

# Relative, so a tree staged under DESTDIR or moved as a whole still works.
file(RELATIVE_PATH KAP_DATA_FROM_PROGRAM
  "${CMAKE_INSTALL_PREFIX}/${KAP_INSTALL_PROGRAMDIR}" "${CMAKE_INSTALL_PREFIX}/${KAP_INSTALL_DATADIR}")
file(RELATIVE_PATH KAP_PROGRAM_FROM_GAMES
  "${CMAKE_INSTALL_PREFIX}/${KAP_INSTALL_GAMESDIR}" "${CMAKE_INSTALL_PREFIX}/${KAP_INSTALL_PROGRAMDIR}")
