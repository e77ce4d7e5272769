# vq_subsystem_library(NAME DEPS...)
# A static library of every .cpp and .h in the calling folder.
function(vq_subsystem_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# vq_add_test(NAME SOURCES src... LIBS lib...)
# A QtTest executable run by CTest on the offscreen platform. The simulator's
# path reaches tests through VQ410_SIM; tests run inside the build's bin folder
# copy of the program folder only when they ask for it. Each executable gets
# HOME and XDG folders of its own (tests/support/isolated_home.cpp).
function(vq_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/isolated_home.cpp)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  set(env "QT_QPA_PLATFORM=offscreen" "QTEST_FUNCTION_TIMEOUT=90000"
          "VQ410_BUILD_BIN=${CMAKE_BINARY_DIR}/bin" "VQ410_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output")
  if(TARGET vq410-sim)
    list(APPEND env "VQ410_SIM=$<TARGET_FILE:vq410-sim>")
    add_dependencies(${name} vq410-sim)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 240)
endfunction()
