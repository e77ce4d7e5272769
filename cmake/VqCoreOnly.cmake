# cmake -DPROGRAM=FILE -P VqCoreOnly.cmake
# Fails when the program loads Qt Gui or Qt Widgets, directly or through the
# libraries it loads: a program on the core runs without a display.
file(GET_RUNTIME_DEPENDENCIES EXECUTABLES ${PROGRAM} RESOLVED_DEPENDENCIES_VAR loaded
     UNRESOLVED_DEPENDENCIES_VAR unresolved)
foreach(library ${loaded} ${unresolved})
  get_filename_component(name ${library} NAME)
  if(name MATCHES "^libQt6(Gui|Widgets)\\.so")
    message(FATAL_ERROR "${PROGRAM} loads ${name}: the core must not link Qt Gui or Qt Widgets")
  endif()
endforeach()
