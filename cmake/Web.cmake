# The WebAssembly build (emscripten): the dependency prefix built from Debian
# source packages, the compile and link flags, and the libraries under the
# names the native build gets from pkg-config.

# DROVIX_WEB_PREFIX names a prefix of your own; otherwise the script builds
# (or finds in its cache) the one for the current package versions, on every
# configure, so a deleted or outdated prefix is made again.
if(NOT DROVIX_WEB_PREFIX)
  execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/web-deps.sh
                  OUTPUT_VARIABLE prefix OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "web: the dependency prefix could not be built (scripts/web-deps.sh)")
  endif()
  if(DROVIX_WEB_LAST_PREFIX AND NOT DROVIX_WEB_LAST_PREFIX STREQUAL prefix)
    # Results found in the old prefix must be looked up again.
    get_cmake_property(cached CACHE_VARIABLES)
    foreach(v IN LISTS cached)
      if("${${v}}" MATCHES "^${DROVIX_WEB_LAST_PREFIX}")
        unset(${v} CACHE)
      endif()
    endforeach()
  endif()
  set(DROVIX_WEB_LAST_PREFIX "${prefix}" CACHE INTERNAL "")
  set(DROVIX_WEB_PREFIX "${prefix}")
endif()
message(STATUS "web: dependency prefix ${DROVIX_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${DROVIX_WEB_PREFIX}")
list(APPEND CMAKE_FIND_ROOT_PATH "${DROVIX_WEB_PREFIX}")

# The JS optimiser and emscripten's output need Debian's node modules.
set(ENV{NODE_PATH} /usr/share/nodejs)
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/scripts/web-node.sh" CACHE FILEPATH "" FORCE)

# -O2, not CMake's -O3 for Release: in Chromium the game's frame took about 9 %
# less time (docs/web.md). The prefix's libraries keep their own flags.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

# libc++ 13 has only the Coroutines TS header (see engine/Coroutine.h).
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
# SDL 2.26's audio calls these library functions from JS. A response file
# carries the '$' names: CMake's link scripts would double them.
file(WRITE ${CMAKE_BINARY_DIR}/web-link.rsp "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[$autoResumeAudioContext,$dynCall]\n")
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1 "@${CMAKE_BINARY_DIR}/web-link.rsp")

# Emscripten's sysroot holds an SDL2 config that asks for the (downloaded) port.
set(SDL2_DIR "${DROVIX_WEB_PREFIX}/lib/cmake/SDL2" CACHE PATH "" FORCE)
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
# SDL2_image decodes with stb_image here, but its config file asks for libjpeg
# and libpng all the same: empty stand-ins satisfy it.
foreach(dep JPEG::JPEG PNG::PNG)
  if(NOT TARGET ${dep})
    add_library(${dep} INTERFACE IMPORTED)
  endif()
endforeach()
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(Freetype REQUIRED)
foreach(pair "SDL2=SDL2::SDL2-static" "SDL2_TTF=SDL2_ttf::SDL2_ttf-static"
             "SDL2_IMAGE=SDL2_image::SDL2_image-static" "SDL2_MIXER=SDL2_mixer::SDL2_mixer-static")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 alias)
  list(GET pair 1 real)
  add_library(PkgConfig::${alias} INTERFACE IMPORTED)
  target_link_libraries(PkgConfig::${alias} INTERFACE ${real})
endforeach()
target_link_libraries(PkgConfig::SDL2_TTF INTERFACE Freetype::Freetype)
target_include_directories(PkgConfig::SDL2 INTERFACE "${DROVIX_WEB_PREFIX}/include/SDL2")

# Programs that run under node see the real file system (fixtures, temp
# folders, the asset tree) and exit with their own status.
function(drovix_web_node_programs dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    get_target_property(browser ${t} DROVIX_BROWSER)
    if(type STREQUAL "EXECUTABLE" AND NOT browser)
      target_link_options(${t} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(s IN LISTS subdirs)
    drovix_web_node_programs(${s})
  endforeach()
endfunction()
