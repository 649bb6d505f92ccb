# Layer checks (built by the layer_check test): each lower layer linked with
# the ones beneath it as a shared object with no undefined symbols. Each
# folder is compiled once more, position-independent, for all the checks.
# The runtime's check carries an empty dispatcher (the game provides the real
# one). tests/runtime/foundation/layer/ holds a deliberate upward call that must not
# link.
if(NOT TARNWICK_FUZZ)
  set(TK_GAME_DISPATCH ${TK_DISPATCH_OUTPUTS})
  function(tk_layer_objects name)
    add_library(${name} OBJECT EXCLUDE_FROM_ALL ${ARGN})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_include_directories(${name} SYSTEM PRIVATE ${STB_INCLUDE_DIR})
  endfunction()
  tk_layer_objects(tk_layer_runtime_objs ${TK_RUNTIME_SOURCES})
  tk_layer_objects(tk_layer_game_objs ${TK_GAME_LIB_SOURCES} ${TK_GAME_DISPATCH})
  tk_layer_objects(tk_layer_overrides_objs ${TK_OVERRIDES_SOURCES})
  tk_layer_objects(tk_layer_tools_objs ${TK_TOOLS_SOURCES})
  target_link_libraries(tk_layer_tools_objs PRIVATE PkgConfig::SDL2)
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
  tk_layer_check(tk_layer_check_runtime tk_layer_runtime_objs tk_layer_empty_dispatch_objs)
  tk_layer_check(tk_layer_check_game tk_layer_runtime_objs tk_layer_game_objs)
  tk_layer_check(tk_layer_check_overrides tk_layer_runtime_objs tk_layer_game_objs tk_layer_overrides_objs)
  tk_layer_check(tk_layer_check_tools tk_layer_runtime_objs tk_layer_game_objs tk_layer_overrides_objs
    tk_layer_tools_objs)
  target_link_libraries(tk_layer_check_tools PRIVATE PkgConfig::SDL2)
  # A call from the tools into the host: must fail to link.
  tk_layer_objects(tk_layer_climb_objs ${CMAKE_SOURCE_DIR}/tests/runtime/foundation/layer/climbing_call.cpp)
  tk_layer_check(tk_layer_check_climb tk_layer_runtime_objs tk_layer_game_objs tk_layer_overrides_objs
    tk_layer_tools_objs tk_layer_climb_objs)
  target_link_libraries(tk_layer_check_climb PRIVATE PkgConfig::SDL2)
  if(TARNWICK_TESTS)
    enable_testing()
    add_test(NAME layer_check
      COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR}
              --target tk_layer_check_runtime tk_layer_check_game tk_layer_check_overrides tk_layer_check_tools)
    set_tests_properties(layer_check PROPERTIES RUN_SERIAL TRUE)
    add_test(NAME layer_check_climb_fails
      COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DTARGET=tk_layer_check_climb
              -DSYMBOL=game_get_name -P ${CMAKE_SOURCE_DIR}/cmake/expect_link_failure.cmake)
    set_tests_properties(layer_check_climb_fails PROPERTIES RUN_SERIAL TRUE)
  endif()
endif()
