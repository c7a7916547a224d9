# vandrel_test(name SOURCES a.cpp b.cpp LIBS vandrel_core [TIMEOUT s])
# Every test runs offscreen; widget tests need no display.
function(vandrel_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VANDREL_SOURCE_DIR=${PROJECT_SOURCE_DIR};VANDREL_BUILD_DIR=${PROJECT_BINARY_DIR}"
    TIMEOUT ${T_TIMEOUT})
endfunction()
