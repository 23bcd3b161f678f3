# Data compiled into the program: generated tables (C++ sources in this
# folder) and embedded files (resources/embedded.cmake lists them).
file(GLOB tarnwick_resource_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.cpp)
add_library(tarnwick_resources STATIC ${tarnwick_resource_sources} ${CMAKE_SOURCE_DIR}/resources/resources.h)
set_target_properties(tarnwick_resources PROPERTIES LINKER_LANGUAGE CXX)
target_include_directories(tarnwick_resources PUBLIC ${CMAKE_SOURCE_DIR})
tarnwick_target_options(tarnwick_resources)
if(EXISTS ${CMAKE_SOURCE_DIR}/resources/embedded.cmake)
  include(${CMAKE_SOURCE_DIR}/resources/embedded.cmake)
endif()
