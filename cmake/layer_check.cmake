# Layer checks (built by the layer_check test): each lower layer linked with
# only the layers beneath it as a shared object with no undefined symbols, so
# that a call that climbs or crosses the diamond fails to link:
#   base       alone (libc, zlib)
#   runtime    on the base, with an empty dispatcher (the game provides the
#              real one)
#   game       on the runtime and the base
#   overrides  on the runtime and the base, with the empty dispatcher: no
#              translated routine, no host, no SDL
#   tools      the same for the tools
# Each folder is compiled once more, position-independent, for all the
# checks. cmake/include_check.cmake checks the includes the same way. tests/runtime/foundation/layer/ holds deliberate calls from the
# tools upwards (into the per-game layer, into a translated routine) that
# must not link.
if(NOT TARNWICK_FUZZ)
  set(TK_GAME_DISPATCH ${TK_DISPATCH_OUTPUTS})
  function(tk_layer_objects name)
    add_library(${name} OBJECT EXCLUDE_FROM_ALL ${ARGN})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_include_directories(${name} SYSTEM PRIVATE ${STB_INCLUDE_DIR})
  endfunction()
  tk_layer_objects(tk_layer_base_objs ${TK_BASE_SOURCES})
  tk_layer_objects(tk_layer_runtime_objs ${TK_RUNTIME_SOURCES})
  tk_layer_objects(tk_layer_game_objs ${TK_GAME_LIB_SOURCES} ${TK_GAME_DISPATCH})
  tk_layer_objects(tk_layer_overrides_objs ${TK_OVERRIDES_SOURCES})
  tk_layer_objects(tk_layer_tools_objs ${TK_TOOLS_SOURCES})
  tk_generate_dispatch(${CMAKE_BINARY_DIR}/generated_runtime_check runtime_check "" HEADERS SOURCES)
  tk_layer_objects(tk_layer_empty_dispatch_objs ${TK_DISPATCH_OUTPUTS})
  function(tk_layer_check name)
    set(objs "")
    foreach(lib ${ARGN})
      list(APPEND objs $<TARGET_OBJECTS:${lib}>)
    endforeach()
    add_library(${name} SHARED EXCLUDE_FROM_ALL ${objs})
    target_link_libraries(${name} PRIVATE ZLIB::ZLIB Threads::Threads m)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endfunction()
  set(TK_LAYER_BELOW_RUNTIME tk_layer_base_objs tk_layer_runtime_objs tk_layer_empty_dispatch_objs)
  tk_layer_check(tk_layer_check_base tk_layer_base_objs)
  tk_layer_check(tk_layer_check_runtime ${TK_LAYER_BELOW_RUNTIME})
  tk_layer_check(tk_layer_check_game tk_layer_base_objs tk_layer_runtime_objs tk_layer_game_objs)
  tk_layer_check(tk_layer_check_overrides ${TK_LAYER_BELOW_RUNTIME} tk_layer_overrides_objs)
  tk_layer_check(tk_layer_check_tools ${TK_LAYER_BELOW_RUNTIME} tk_layer_tools_objs)
  # Calls from the tools into the per-game layer and into a translated
  # routine: each must fail to link.
  tk_layer_objects(tk_layer_climb_objs ${CMAKE_SOURCE_DIR}/tests/runtime/foundation/layer/climbing_call.cpp)
  tk_layer_check(tk_layer_check_climb ${TK_LAYER_BELOW_RUNTIME} tk_layer_tools_objs tk_layer_climb_objs)
  tk_layer_objects(tk_layer_climb_game_objs
    ${CMAKE_SOURCE_DIR}/tests/runtime/foundation/layer/climbing_game_call.cpp)
  tk_layer_check(tk_layer_check_climb_game ${TK_LAYER_BELOW_RUNTIME} tk_layer_tools_objs tk_layer_climb_game_objs)
  if(TARNWICK_TESTS)
    enable_testing()
    add_test(NAME layer_check
      COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR}
              --target tk_layer_check_base tk_layer_check_runtime tk_layer_check_game tk_layer_check_overrides
                       tk_layer_check_tools)
    # It compiles every layer's objects once more: minutes on a loaded machine.
    set_tests_properties(layer_check PROPERTIES RUN_SERIAL TRUE TIMEOUT 480)
    add_test(NAME layer_includes
      COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/include_check.cmake)
    set_tests_properties(layer_includes PROPERTIES TIMEOUT 120)
    add_test(NAME layer_check_climb_fails
      COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DTARGET=tk_layer_check_climb
              -DSYMBOL=game_get_name -P ${CMAKE_SOURCE_DIR}/cmake/expect_link_failure.cmake)
    set_tests_properties(layer_check_climb_fails PROPERTIES RUN_SERIAL TRUE TIMEOUT 120)
    add_test(NAME layer_check_climb_into_game_fails
      COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DTARGET=tk_layer_check_climb_game
              -DSYMBOL=func_CA25 -P ${CMAKE_SOURCE_DIR}/cmake/expect_link_failure.cmake)
    set_tests_properties(layer_check_climb_into_game_fails PROPERTIES RUN_SERIAL TRUE TIMEOUT 120)
  endif()
endif()
