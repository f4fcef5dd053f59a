# pelmar_room(ROOM [LIBS...]): the room's static library pelmar_ROOM from
# every .cpp of its folder but main.cpp (a program of the room), public
# headers under src/, linked to the rooms and libraries it uses.
function(pelmar_room room)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(pelmar_${room} STATIC ${sources})
  target_include_directories(pelmar_${room} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(pelmar_${room} PUBLIC ${ARGN})
endfunction()
