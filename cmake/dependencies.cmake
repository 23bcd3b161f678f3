# Third-party pieces, all from Debian's packages: zlib, minizip, ISA-L's
# inflater and pugixml (for the Windows build compiled from Debian's zlib,
# libisal and pugixml source packages, fetched by the setup script, never
# kept in the tree) and GoogleTest. Without ISA-L the extraction inflates
# with zlib alone.

add_library(tarnwick_platform_libs INTERFACE)
add_library(tarnwick_zip INTERFACE)
add_library(tarnwick_xml INTERFACE)
set(tarnwick_have_isal 0)
set(tarnwick_isal_include)

# Unpacks a Debian source tarball into the build once; sets <name>_SOURCE_DIR.
function(tarnwick_source_tarball name tarball sha256)
  FetchContent_Declare(${name} URL ${tarball} URL_HASH SHA256=${sha256})
  FetchContent_GetProperties(${name})
  if(NOT ${name}_POPULATED)
    FetchContent_Populate(${name})
  endif()
  set(${name}_SOURCE_DIR ${${name}_SOURCE_DIR} PARENT_SCOPE)
endfunction()

if(WIN32)
  set(ZLIB_USE_STATIC_LIBS ON)
  find_package(ZLIB REQUIRED)
  set(TARNWICK_ZLIB_SOURCE_TARBALL "" CACHE FILEPATH "Debian's zlib source tarball (holds contrib/minizip)")
  set(TARNWICK_ZLIB_SOURCE_SHA256 "" CACHE STRING "SHA-256 of that tarball")
  if(NOT TARNWICK_ZLIB_SOURCE_TARBALL)
    message(FATAL_ERROR "TARNWICK_ZLIB_SOURCE_TARBALL is not set: run tools/setup.sh first")
  endif()
  include(FetchContent)
  # Only the minizip sources are wanted, not zlib's own build.
  tarnwick_source_tarball(zlib_source ${TARNWICK_ZLIB_SOURCE_TARBALL} ${TARNWICK_ZLIB_SOURCE_SHA256})
  set(minizip_dir ${zlib_source_SOURCE_DIR}/contrib/minizip)
  add_library(minizip STATIC ${minizip_dir}/unzip.c ${minizip_dir}/zip.c ${minizip_dir}/ioapi.c
                             ${minizip_dir}/iowin32.c)
  target_compile_definitions(minizip PUBLIC NOCRYPT NOUNCRYPT)
  target_compile_options(minizip PRIVATE -w)
  target_include_directories(minizip SYSTEM PUBLIC ${zlib_source_SOURCE_DIR}/contrib)
  target_link_libraries(minizip PUBLIC ZLIB::ZLIB)
  target_link_libraries(tarnwick_zip INTERFACE minizip)

  # ISA-L, its inflater and CRC-32 only, built with its own makefile for
  # mingw-w64 (nasm for its assembly) into a static library.
  set(TARNWICK_ISAL_SOURCE_TARBALL "" CACHE FILEPATH "Debian's ISA-L (libisal) source tarball")
  set(TARNWICK_ISAL_SOURCE_SHA256 "" CACHE STRING "SHA-256 of that tarball")
  if(TARNWICK_ISAL_SOURCE_TARBALL)
    find_program(TARNWICK_NASM nasm REQUIRED)
    find_program(TARNWICK_MAKE make REQUIRED)
    tarnwick_source_tarball(isal_source ${TARNWICK_ISAL_SOURCE_TARBALL}
                            ${TARNWICK_ISAL_SOURCE_SHA256})
    # Its makefile builds in its source tree, which is a copy in the build.
    set(isal_library ${isal_source_SOURCE_DIR}/bin/isa-l.a)
    add_custom_command(OUTPUT ${isal_library}
      COMMAND ${TARNWICK_MAKE} -s -f Makefile.unx -j2 arch=mingw units=igzip lib
              CC=${CMAKE_C_COMPILER} AR=${CMAKE_AR} AS=${TARNWICK_NASM}
      WORKING_DIRECTORY ${isal_source_SOURCE_DIR}
      COMMENT "Building ISA-L for mingw-w64")
    add_custom_target(isal_build DEPENDS ${isal_library})
    # Included as <isa-l/...>, as Debian installs the headers.
    set(isal_include ${CMAKE_BINARY_DIR}/isal-include)
    file(COPY ${isal_source_SOURCE_DIR}/include/ DESTINATION ${isal_include}/isa-l)
    add_library(isal STATIC IMPORTED)
    set_target_properties(isal PROPERTIES IMPORTED_LOCATION ${isal_library})
    add_dependencies(isal isal_build)
    target_link_libraries(tarnwick_zip INTERFACE isal)
    set(tarnwick_isal_include ${isal_include})
    set(tarnwick_have_isal 1)
  else()
    message(WARNING "TARNWICK_ISAL_SOURCE_TARBALL is not set: extraction inflates with zlib alone")
  endif()
  # pugixml: its one source file, compiled into a static library.
  set(TARNWICK_PUGIXML_SOURCE_TARBALL "" CACHE FILEPATH "Debian's pugixml source tarball")
  set(TARNWICK_PUGIXML_SOURCE_SHA256 "" CACHE STRING "SHA-256 of that tarball")
  if(NOT TARNWICK_PUGIXML_SOURCE_TARBALL)
    message(FATAL_ERROR "TARNWICK_PUGIXML_SOURCE_TARBALL is not set: run tools/setup.sh first")
  endif()
  tarnwick_source_tarball(pugixml_source ${TARNWICK_PUGIXML_SOURCE_TARBALL}
                          ${TARNWICK_PUGIXML_SOURCE_SHA256})
  add_library(pugixml STATIC ${pugixml_source_SOURCE_DIR}/src/pugixml.cpp)
  target_compile_options(pugixml PRIVATE -w)
  target_include_directories(pugixml SYSTEM PUBLIC ${pugixml_source_SOURCE_DIR}/src)
  target_link_libraries(tarnwick_xml INTERFACE pugixml)

  target_link_libraries(tarnwick_platform_libs INTERFACE
    ole32 oleaut32 uuid shell32 shlwapi comdlg32 comctl32 wininet gdiplus gdi32 user32 advapi32)
  add_link_options(-static -static-libgcc -static-libstdc++)
else()
  find_package(ZLIB REQUIRED)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
  target_link_libraries(tarnwick_zip INTERFACE PkgConfig::MINIZIP ZLIB::ZLIB)
  pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
  target_link_libraries(tarnwick_xml INTERFACE PkgConfig::PUGIXML)
  pkg_check_modules(ISAL IMPORTED_TARGET libisal)
  if(ISAL_FOUND)
    target_link_libraries(tarnwick_zip INTERFACE PkgConfig::ISAL)
    set(tarnwick_isal_include ${ISAL_INCLUDE_DIRS})
    set(tarnwick_have_isal 1)
  else()
    message(WARNING "libisal-dev is not installed: extraction inflates with zlib alone")
  endif()
endif()

# GoogleTest from Debian's source package, built with our flags.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# Only the entry decoder sees ISA-L; the flags of every other source stay
# the same whether the build has it or not.
set_source_files_properties(${CMAKE_SOURCE_DIR}/core/zip/entry_decoder.cpp PROPERTIES
  COMPILE_DEFINITIONS TARNWICK_HAVE_ISAL=${tarnwick_have_isal}
  INCLUDE_DIRECTORIES "${tarnwick_isal_include}")
