# Where an installed game puts its parts, shared by the install rules and by
# kap_install (which finds the data folder from the program folder).
include_guard(GLOBAL)
include(GNUInstallDirs)

# Debian puts games' programs in /usr/games; only links to the programs go
# there, the programs themselves sit beside their modules.
set(KAP_INSTALL_GAMESDIR "games" CACHE STRING "Folder (under the prefix) for the program links")
set(KAP_INSTALL_PROGRAMDIR "${CMAKE_INSTALL_LIBDIR}/kapitalia")
set(KAP_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/kapitalia")

# Relative, so a tree staged under DESTDIR or moved as a whole still works.
file(RELATIVE_PATH KAP_DATA_FROM_PROGRAM
  "${CMAKE_INSTALL_PREFIX}/${KAP_INSTALL_PROGRAMDIR}" "${CMAKE_INSTALL_PREFIX}/${KAP_INSTALL_DATADIR}")
file(RELATIVE_PATH KAP_PROGRAM_FROM_GAMES
  "${CMAKE_INSTALL_PREFIX}/${KAP_INSTALL_GAMESDIR}" "${CMAKE_INSTALL_PREFIX}/${KAP_INSTALL_PROGRAMDIR}")
