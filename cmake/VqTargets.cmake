# Parsing Qt's widget headers costs seconds per source file, often more than
# the file itself; one precompiled copy shared by every library, program and
# test spares them that. QtTest stays out of it: its headers read macros that
# name each test's own folders. Targets that do not link Qt Widgets go
# without, as the precompiled header would define QT_WIDGETS_LIB for them.
# VQ_PCH=OFF compiles every file on its own includes.
option(VQ_PCH "Share precompiled Qt Widgets headers between targets" ON)
if(VQ_PCH)
  add_library(vq_pch_widgets OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_anchor.cpp)
  target_link_libraries(vq_pch_widgets PRIVATE Qt6::Widgets)
  target_precompile_headers(vq_pch_widgets PRIVATE <QtWidgets/QtWidgets>)
  set_target_properties(vq_pch_widgets PROPERTIES AUTOMOC OFF)
  # A precompiled header gcc cannot use makes a slow build, not a broken one; say so.
  add_compile_options(-Winvalid-pch)
endif()

# Whether any of the given libraries is `wanted` or links it, directly or
# through the libraries it links.
function(vq_links_library out wanted)
  set(${out} FALSE PARENT_SCOPE)
  foreach(lib ${ARGN})
    if(lib STREQUAL wanted)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(lib MATCHES "^vq_" AND TARGET ${lib})
      get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
      if(deps)
        vq_links_library(found ${wanted} ${deps})
        if(found)
          set(${out} TRUE PARENT_SCOPE)
          return()
        endif()
      endif()
    endif()
  endforeach()
endfunction()

# Whether any of the given libraries links Qt Widgets.
function(vq_links_widgets out)
  vq_links_library(found Qt6::Widgets ${ARGN})
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# vq_use_qt_pch(TARGET LIBS...): TARGET reuses the shared precompiled Qt
# headers when LIBS bring Qt Widgets.
function(vq_use_qt_pch target)
  if(NOT VQ_PCH)
    return()
  endif()
  vq_links_widgets(widgets ${ARGN})
  if(widgets)
    target_precompile_headers(${target} REUSE_FROM vq_pch_widgets)
  endif()
endfunction()

# vq_subsystem_library(NAME DEPS...)
# A static library of every .cpp and .h in the calling folder, but for those
# a core library or a module of the folder holds.
function(vq_subsystem_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  get_property(taken DIRECTORY PROPERTY VQ_CORE_SOURCES)
  get_property(modules DIRECTORY PROPERTY VQ_MODULE_SOURCES)
  list(APPEND taken ${modules})
  if(taken)
    list(REMOVE_ITEM sources ${taken})
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
  vq_use_qt_pch(${name} ${ARGN})
endfunction()

# vq_core_library(NAME [SOURCES file...] LIBS lib...)
# A static library of the core, which the windows, the command-line tool and
# the tests share: the named files of the calling folder (every .cpp and .h
# of it when none are named), linking Qt Core and the given libraries. The
# folder's subsystem library leaves these files out. Configuring fails when
# the library would bring in Qt Gui or Qt Widgets, so the core stays usable
# without a display.
function(vq_core_library name)
  cmake_parse_arguments(C "" "" "SOURCES;LIBS" ${ARGN})
  if(C_SOURCES)
    list(TRANSFORM C_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  else()
    file(GLOB C_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  foreach(gui Qt6::Gui Qt6::Widgets)
    vq_links_library(found ${gui} ${C_LIBS})
    if(found)
      message(FATAL_ERROR "${name} is a core library and must not link ${gui}")
    endif()
  endforeach()
  add_library(${name} STATIC ${C_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Qt6::Core ${C_LIBS})
  set_property(DIRECTORY APPEND PROPERTY VQ_CORE_SOURCES ${C_SOURCES})
endfunction()

# vq_module(NAME OUTPUT file-stem SOURCES file... LIBS lib...)
# A library the programs load when they first need it rather than at their
# start, for a part that brings large libraries few runs use. It lies where
# it is installed relative to the programs, in the build tree too, so that
# the programs (and the tests and benchmarks beside them) find it there. The
# folder's subsystem library leaves its files out.
set(VQ_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/vq410/plugins)
function(vq_module name)
  cmake_parse_arguments(M "" "OUTPUT" "SOURCES;LIBS" ${ARGN})
  list(TRANSFORM M_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  add_library(${name} MODULE ${M_SOURCES})
  set_target_properties(${name} PROPERTIES OUTPUT_NAME ${M_OUTPUT} LIBRARY_OUTPUT_DIRECTORY
                                           ${CMAKE_BINARY_DIR}/${VQ_MODULE_DIR})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # The C library is named even where the module calls it only through others, as Debian wants.
  target_link_options(${name} PRIVATE LINKER:--no-as-needed)
  target_link_libraries(${name} PRIVATE ${M_LIBS} c)
  install(TARGETS ${name} LIBRARY DESTINATION ${VQ_MODULE_DIR})
  set_property(DIRECTORY APPEND PROPERTY VQ_MODULE_SOURCES ${M_SOURCES})
endfunction()

# Every test executable links this once-compiled object: HOME and XDG folders
# of the test's own (tests/support/isolated_home.cpp).
add_library(vq_isolated_home OBJECT ${PROJECT_SOURCE_DIR}/tests/support/isolated_home.cpp)
set_target_properties(vq_isolated_home PROPERTIES AUTOMOC OFF)

# The font sets' fontconfig files (tests/fonts/, written by tests/CMakeLists.txt).
set(VQ_TEST_FONT_CONFIG_DIR ${CMAKE_BINARY_DIR}/test-fonts)

# vq_add_test(NAME SOURCES src... LIBS lib... [FONTS set] [PRINTERS])
# A QtTest executable run by CTest on the offscreen platform. The simulator's
# path reaches tests through VQ410_SIM; tests run inside the build's bin folder
# copy of the program folder only when they ask for it. FONTS pins the test to
# a font set of tests/fonts/ (for instance a desktop whose fixed font is not
# fixed pitch), whatever fonts the suite runs with. PRINTERS lets a test of
# printing see the machine's print queues, which every other test is kept from.
function(vq_add_test name)
  cmake_parse_arguments(T "PRINTERS" "FONTS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} $<TARGET_OBJECTS:vq_isolated_home>)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test)
  vq_use_qt_pch(${name} ${T_LIBS})
  # A test's moc output is included by its own source; the file automoc adds
  # beside it is usually empty, and loading the precompiled header costs more.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
                              PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  add_test(NAME ${name} COMMAND ${name})
  set(env "QT_QPA_PLATFORM=offscreen" "QTEST_FUNCTION_TIMEOUT=90000"
          "VQ410_BUILD_BIN=${CMAKE_BINARY_DIR}/bin" "VQ410_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output")
  if(TARGET vq410-sim)
    list(APPEND env "VQ410_SIM=$<TARGET_FILE:vq410-sim>")
    add_dependencies(${name} vq410-sim)
  endif()
  if(T_FONTS)
    list(APPEND env "FONTCONFIG_FILE=${VQ_TEST_FONT_CONFIG_DIR}/${T_FONTS}.conf")
  endif()
  # PRINTERS: the test sees the machine's print queues; every other test sees none.
  if(T_PRINTERS)
    list(APPEND env "VQ410_TEST_PRINTERS=system")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 240)
endfunction()
