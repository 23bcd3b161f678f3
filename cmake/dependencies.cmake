# Third-party pieces, all from Debian's packages: zlib, minizip (for the
# Windows build compiled from Debian's zlib source package, fetched by the
# setup script, never kept in the tree) and GoogleTest.

add_library(tarnwick_platform_libs INTERFACE)
add_library(tarnwick_zip INTERFACE)

if(WIN32)
  set(ZLIB_USE_STATIC_LIBS ON)
  find_package(ZLIB REQUIRED)
  set(TARNWICK_ZLIB_SOURCE_TARBALL "" CACHE FILEPATH "Debian's zlib source tarball (holds contrib/minizip)")
  set(TARNWICK_ZLIB_SOURCE_SHA256 "" CACHE STRING "SHA-256 of that tarball")
  if(NOT TARNWICK_ZLIB_SOURCE_TARBALL)
    message(FATAL_ERROR "TARNWICK_ZLIB_SOURCE_TARBALL is not set: run tools/setup.sh first")
  endif()
  include(FetchContent)
  FetchContent_Declare(zlib_source URL ${TARNWICK_ZLIB_SOURCE_TARBALL}
                       URL_HASH SHA256=${TARNWICK_ZLIB_SOURCE_SHA256})
  # Only the minizip sources are wanted, not zlib's own build.
  FetchContent_GetProperties(zlib_source)
  if(NOT zlib_source_POPULATED)
    FetchContent_Populate(zlib_source)
  endif()
  set(minizip_dir ${zlib_source_SOURCE_DIR}/contrib/minizip)
  add_library(minizip STATIC ${minizip_dir}/unzip.c ${minizip_dir}/ioapi.c ${minizip_dir}/iowin32.c)
  target_compile_definitions(minizip PUBLIC NOCRYPT NOUNCRYPT)
  target_compile_options(minizip PRIVATE -w)
  target_include_directories(minizip SYSTEM PUBLIC ${zlib_source_SOURCE_DIR}/contrib)
  target_link_libraries(minizip PUBLIC ZLIB::ZLIB)
  target_link_libraries(tarnwick_zip INTERFACE minizip)
  target_link_libraries(tarnwick_platform_libs INTERFACE
    ole32 oleaut32 uuid shell32 shlwapi comdlg32 comctl32 wininet gdiplus gdi32 user32 advapi32)
  add_link_options(-static -static-libgcc -static-libstdc++)
else()
  find_package(ZLIB REQUIRED)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
  target_link_libraries(tarnwick_zip INTERFACE PkgConfig::MINIZIP ZLIB::ZLIB)
endif()

# GoogleTest from Debian's source package, built with our flags.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
