# stock_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest binary; each of its tests becomes a CTest test that runs with
# the offscreen Qt platform, so GUI tests need no display.
function(stock_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} test_support GTest::gtest GTest::gmock)
  # Listing the tests runs the binary too, and a GUI binary needs a platform
  # even then: run it through env, for the listing and for every test.
  set_target_properties(${name} PROPERTIES
    CROSSCOMPILING_EMULATOR "env;QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()

# stock_add_benchmark(<name> SOURCES <files...> LIBS <targets...>)
function(stock_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()
