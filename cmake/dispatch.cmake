# The generated address dispatcher: call_by_address from the declarations in
# the game subsystems' headers, and miss-reporting bodies for declared entries
# that have no definition yet. Included by the top-level CMakeLists.txt.

# tk_generate_dispatch(<out_dir> <label> <namespace> [STRICT] HEADERS <h...> SOURCES <s...>)
# Runs the generator; STRICT fails on any declared entry without definition.
# Sets TK_DISPATCH_OUTPUTS (table and missing-body sources) in the caller.
# The generator also writes <out_dir>/address_index.tsv, the table of every
# entry (bank, address, routine, file:line, subsystem) that ./where prints.
function(tk_generate_dispatch out_dir label ns)
  cmake_parse_arguments(G "STRICT" "" "HEADERS;SOURCES" ${ARGN})
  set(table ${out_dir}/dispatch_table.cpp)
  set(missing ${out_dir}/dispatch_missing.cpp)
  set(index ${out_dir}/address_index.tsv)
  set(strict_flag "")
  if(G_STRICT)
    set(strict_flag --strict)
  endif()
  set(ns_flag "")
  if(ns)
    set(ns_flag --namespace ${ns})
  endif()
  file(MAKE_DIRECTORY ${out_dir})
  add_custom_command(
    OUTPUT ${table} ${missing} ${index}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/gen_dispatch.py
            --label ${label} ${ns_flag} ${strict_flag}
            --out-table ${table} --out-missing ${missing}
            --out-index ${index} --root ${CMAKE_SOURCE_DIR}
            --headers ${G_HEADERS} --sources ${G_SOURCES}
    DEPENDS ${CMAKE_SOURCE_DIR}/scripts/gen_dispatch.py ${G_HEADERS} ${G_SOURCES}
    COMMENT "Generating the address dispatcher (${label})"
    VERBATIM)
  set(TK_DISPATCH_OUTPUTS ${table} ${missing} PARENT_SCOPE)
endfunction()

file(GLOB TK_GAME_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/*/*.h)
file(GLOB_RECURSE TK_GAME_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/*.cpp)
set(TK_DISPATCH_STRICT_ARG "")
if(TARNWICK_STRICT_DISPATCH)
  set(TK_DISPATCH_STRICT_ARG STRICT)
endif()
tk_generate_dispatch(${CMAKE_BINARY_DIR}/generated game "" ${TK_DISPATCH_STRICT_ARG}
  HEADERS ${TK_GAME_HEADERS} SOURCES ${TK_GAME_SOURCES})
# The table and the missing bodies are two objects on purpose: a test program
# that links its own call_by_address leaves the library's table object out.
target_sources(tk_game PRIVATE ${TK_DISPATCH_OUTPUTS})
