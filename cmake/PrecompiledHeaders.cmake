# Precompiled headers. Qt Widgets and GoogleTest headers take 2 to 5 seconds
# to parse in every file that includes them, most of a test file's compile
# time; each build parses them once per header set instead.
#
# Four shared sets, each precompiled by a small target of its own and reused
# by every target that links what the set holds:
#   kap_pch_qt_test  GoogleTest and Qt Widgets  (window and dialog tests)
#   kap_pch_qt       Qt Widgets                 (the window, modules, updater)
#   kap_pch_test     GoogleTest                 (plain tests)
#   kap_pch_std      the standard library       (the rules' plain libraries)
# <QTest> stays out of the sets: Qt defines a source folder macro per target
# that its header reads, which would make one set unusable by another target.
#
# -DKAP_PCH=OFF builds without them (to check that every file names its own
# includes). A target whose flags change what the headers mean (a library's
# -D_DEFAULT_SOURCE) sets the property KAP_NO_PCH; -Winvalid-pch on every user
# names any other that the compiler refuses.
option(KAP_PCH "Precompile the Qt Widgets and GoogleTest headers" ON)

# Every build-system target defined under `dir`, depth first.
function(_kap_targets_under dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _kap_targets_under(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Whether `target` links `wanted`, directly or through our own libraries.
function(_kap_links target wanted out)
  set(found FALSE)
  set(pending ${target})
  set(seen "")
  while(pending AND NOT found)
    list(POP_FRONT pending t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(imported ${t} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(type ${t} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${t} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(public ${t} INTERFACE_LINK_LIBRARIES)
    if(public)
      list(APPEND links ${public})
    endif()
    foreach(l ${links})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      if(l IN_LIST wanted)
        set(found TRUE)
      endif()
      list(APPEND pending ${l})
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# A target that only carries one header set. `kind` is EXECUTABLE for the
# plain tests (the set must be compiled as position-independent executable
# code, as they are) and LIBRARY otherwise (Qt makes everything -fPIC).
function(_kap_pch_donor name kind)
  set(source ${CMAKE_BINARY_DIR}/kap_pch/${name}.cpp)
  if(kind STREQUAL "EXECUTABLE")
    file(WRITE ${source} "// Only carries the precompiled headers of ${name}.\nint main() { return 0; }\n")
    add_executable(${name} ${source})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/kap_pch)
  else()
    file(WRITE ${source} "// Only carries the precompiled headers of ${name}.\n")
    add_library(${name} STATIC ${source})
  endif()
  target_precompile_headers(${name} PRIVATE ${ARGN})
  # The same language flags as the users (-Wpedantic changes predefined macros).
  kap_warnings(${name})
endfunction()

# The headers most files include; a small set loads faster than Qt's
# umbrella headers, which would cost more to load than many files save.
set(KAP_PCH_STD <algorithm> <filesystem> <functional> <map> <memory> <string> <vector>)
set(KAP_PCH_QT
  <QtCore/QDir> <QtCore/QElapsedTimer> <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QProcess>
  <QtCore/QTemporaryDir> <QtCore/QTimer> <QtCore/QUrl>
  <QtGui/QImage> <QtGui/QPainter> <QtGui/QPixmap> <QtGui/QScreen>
  <QtWidgets/QApplication> <QtWidgets/QBoxLayout> <QtWidgets/QDialog> <QtWidgets/QLabel>
  <QtWidgets/QMessageBox> <QtWidgets/QPushButton> <QtWidgets/QWidget>)

# Called once, after every target is declared.
function(kap_precompile_headers)
  if(NOT KAP_PCH)
    return()
  endif()
  _kap_targets_under(${PROJECT_SOURCE_DIR} targets)
  set(qt_widgets Qt6::Widgets Qt::Widgets)
  set(gtest GTest::gtest GTest::gtest_main GTest::GTest GTest::Main)
  if(KAP_BUILD_TESTS)
    find_package(GTest QUIET)
  endif()

  set(have_qt FALSE)
  if(TARGET Qt6::Widgets)
    set(have_qt TRUE)
    _kap_pch_donor(kap_pch_qt LIBRARY ${KAP_PCH_STD} ${KAP_PCH_QT})
    target_link_libraries(kap_pch_qt PRIVATE Qt6::Widgets)
  endif()
  _kap_pch_donor(kap_pch_std LIBRARY ${KAP_PCH_STD})
  set(have_gtest FALSE)
  if(TARGET GTest::gtest)
    set(have_gtest TRUE)
    _kap_pch_donor(kap_pch_test EXECUTABLE ${KAP_PCH_STD} <gtest/gtest.h>)
    target_link_libraries(kap_pch_test PRIVATE GTest::gtest)
    if(have_qt)
      _kap_pch_donor(kap_pch_qt_test LIBRARY ${KAP_PCH_STD} <gtest/gtest.h> ${KAP_PCH_QT})
      target_link_libraries(kap_pch_qt_test PRIVATE GTest::gtest Qt6::Widgets)
    endif()
  endif()

  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY|STATIC_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(opted_out ${t} KAP_NO_PCH)
    # The sets are made with default symbol visibility (clang refuses them
    # for hidden-symbol code: the module libraries' entries).
    get_target_property(visibility ${t} CXX_VISIBILITY_PRESET)
    if(opted_out OR (visibility AND NOT visibility STREQUAL "default"))
      continue()
    endif()
    get_target_property(sources ${t} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    if(NOT sources)
      continue()
    endif()
    set(uses_qt FALSE)
    set(uses_gtest FALSE)
    if(have_qt)
      _kap_links(${t} "${qt_widgets}" uses_qt)
    endif()
    if(have_gtest)
      _kap_links(${t} "${gtest}" uses_gtest)
    endif()
    # Qt without its widgets still makes the code -fPIC, unlike the plain
    # tests' set: such a target takes none.
    set(uses_other_qt FALSE)
    if(NOT uses_qt)
      _kap_links(${t} "Qt6::Core;Qt6::Gui;Qt::Core;Qt::Gui" uses_other_qt)
    endif()
    set(donor "")
    if(uses_qt AND uses_gtest)
      set(donor kap_pch_qt_test)
    elseif(uses_qt)
      set(donor kap_pch_qt)
    elseif(uses_gtest AND NOT uses_other_qt)
      set(donor kap_pch_test)
    elseif(NOT uses_gtest AND NOT uses_other_qt AND type MATCHES "LIBRARY$")
      # Libraries only: the set is position-independent code, as they are.
      set(donor kap_pch_std)
    endif()
    if(donor)
      target_precompile_headers(${t} REUSE_FROM ${donor})
      # A set the compiler refuses is parsed again, silently slow: say so.
      target_compile_options(${t} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Winvalid-pch>)
      # GCC 12 reports its known false -Warray-bounds and -Wstringop-overflow
      # on inlined std::string copies once the standard headers come
      # precompiled; real overruns are the sanitizer build's to find.
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${t} PRIVATE
          $<$<COMPILE_LANGUAGE:CXX>:-Wno-array-bounds -Wno-stringop-overflow>)
      endif()
    endif()
  endforeach()
endfunction()
