# The web build: the game compiled with Debian's emscripten for WebAssembly and WebGL2.
#
# SDL2, Dear ImGui and SQLite are compiled here from their Debian source packages, which
# scripts/build-web.sh fetches into the build folder (nothing of them is committed); the desktop
# platform's renderer, UI and input code then runs on the web nearly as it is. The variables:
#   MJ_WEB_SDL2_DIR    the libsdl2 source tree (its Emscripten backend and static SDL_config)
#   MJ_WEB_IMGUI_DIR   the imgui source tree
#   MJ_WEB_SQLITE_DIR  a folder holding the SQLite amalgamation (sqlite3.c, sqlite3.h)
#   MJ_WEB_FONTS_DIR   the font files, preloaded as /fonts (resources/ goes as /resources)
#   MJ_WEB_OUT_DIR     where game.js, game.wasm and game.data are written
# Reached from the top CMakeLists.txt when the toolchain is Emscripten; nothing else of it is built.

foreach(var MJ_WEB_SDL2_DIR MJ_WEB_IMGUI_DIR MJ_WEB_SQLITE_DIR MJ_WEB_FONTS_DIR MJ_WEB_OUT_DIR)
  if(NOT ${var})
    message(FATAL_ERROR "the web build needs ${var} (scripts/build-web.sh sets it)")
  endif()
endforeach()

# clang warns of things GCC does not; the desktop build is where warnings stop the build.
add_compile_options(-Wno-error)

# Headers the game includes by their Debian paths (<SDL2/SDL.h>, <glm/...>, stb's): a folder of links,
# so that no system include folder (and its libc headers) gets on the compiler's path.
set(MJ_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${MJ_WEB_INCLUDE})
file(CREATE_LINK ${MJ_WEB_SDL2_DIR}/include ${MJ_WEB_INCLUDE}/SDL2 SYMBOLIC)
file(CREATE_LINK /usr/include/glm ${MJ_WEB_INCLUDE}/glm SYMBOLIC)
file(CREATE_LINK /usr/include/stb ${MJ_WEB_INCLUDE}/stb SYMBOLIC)

# Third-party code builds with its own warnings left alone.
set(MJ_WEB_QUIET -w)

# SDL2: the sources its own CMake build picks for Emscripten, with its static Emscripten config.
set(S ${MJ_WEB_SDL2_DIR}/src)
file(GLOB MJ_SDL2_SOURCES
  ${S}/*.c ${S}/atomic/*.c ${S}/audio/*.c ${S}/audio/disk/*.c ${S}/audio/dummy/*.c ${S}/audio/emscripten/*.c
  ${S}/cpuinfo/*.c ${S}/dynapi/*.c ${S}/events/*.c ${S}/file/*.c ${S}/filesystem/emscripten/*.c
  ${S}/haptic/*.c ${S}/haptic/dummy/*.c ${S}/hidapi/*.c ${S}/joystick/*.c ${S}/joystick/emscripten/*.c
  ${S}/joystick/virtual/*.c ${S}/libm/*.c ${S}/loadso/dlopen/*.c ${S}/locale/*.c ${S}/locale/emscripten/*.c
  ${S}/misc/*.c ${S}/misc/emscripten/*.c ${S}/power/*.c ${S}/power/emscripten/*.c ${S}/render/*.c
  ${S}/render/software/*.c ${S}/render/opengles2/*.c ${S}/sensor/*.c ${S}/sensor/dummy/*.c
  ${S}/stdlib/*.c ${S}/thread/*.c ${S}/thread/generic/*.c ${S}/timer/*.c ${S}/timer/unix/*.c
  ${S}/video/*.c ${S}/video/dummy/*.c ${S}/video/emscripten/*.c ${S}/video/yuv2rgb/*.c)
add_library(mj_web_sdl2 STATIC ${MJ_SDL2_SOURCES})
target_include_directories(mj_web_sdl2 PRIVATE ${MJ_WEB_SDL2_DIR}/include)
target_compile_options(mj_web_sdl2 PRIVATE ${MJ_WEB_QUIET})

# Dear ImGui's core: the UI renderer draws its lists itself (no backend).
set(I ${MJ_WEB_IMGUI_DIR})
add_library(mj_web_imgui STATIC ${I}/imgui.cpp ${I}/imgui_draw.cpp ${I}/imgui_tables.cpp ${I}/imgui_widgets.cpp)
target_include_directories(mj_web_imgui SYSTEM PUBLIC ${I})
target_compile_options(mj_web_imgui PRIVATE ${MJ_WEB_QUIET})

# SQLite: one thread, no loadable extensions. WAL needs shared memory that the browser's file
# system has not, so the store keeps its rollback journal there.
add_library(mj_web_sqlite STATIC ${MJ_WEB_SQLITE_DIR}/sqlite3.c)
target_include_directories(mj_web_sqlite SYSTEM PUBLIC ${MJ_WEB_SQLITE_DIR})
target_compile_definitions(mj_web_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION SQLITE_OMIT_WAL
                                                 SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_OMIT_DEPRECATED)
target_compile_options(mj_web_sqlite PRIVATE ${MJ_WEB_QUIET})

# The engine core and the game, from the same sources as the other builds.
file(GLOB MJ_ENGINE_SOURCES CONFIGURE_DEPENDS engine/*.cpp engine/headless/*.cpp)
add_library(mj_engine STATIC ${MJ_ENGINE_SOURCES})
target_include_directories(mj_engine PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(mj_engine SYSTEM PUBLIC ${MJ_WEB_INCLUDE})
target_compile_definitions(mj_engine PUBLIC MJ_SOURCE_DIR="/" MJ_VERSION="${PROJECT_VERSION}")
target_link_libraries(mj_engine PUBLIC mj_web_sqlite)

file(GLOB MJ_BOARD_MODEL_SOURCES CONFIGURE_DEPENDS board/model/*.cpp)
add_library(mj_board_model STATIC ${MJ_BOARD_MODEL_SOURCES})
target_include_directories(mj_board_model PUBLIC ${CMAKE_SOURCE_DIR})

file(GLOB MJ_GAME_SOURCES CONFIGURE_DEPENDS
  state/*.cpp catalogue/*.cpp board/*.cpp playscreen/*.cpp tutorial/*.cpp menu/*.cpp
  levelselect/*.cpp startup/*.cpp art/*.cpp)
add_library(mj_game STATIC ${MJ_GAME_SOURCES} engine/web/StbImplementations.c)
target_include_directories(mj_game SYSTEM PUBLIC ${MJ_WEB_INCLUDE}/stb)
target_link_libraries(mj_game PUBLIC mj_board_model mj_engine)

# The platform: the desktop's window, renderer, UI, fonts and input on WebGL2, with the web's own
# main loop, life cycle, sound and store glue. The desktop mixer and loop stay desktop-only.
file(GLOB MJ_DESKTOP_SOURCES CONFIGURE_DEPENDS engine/desktop/*.cpp)
list(REMOVE_ITEM MJ_DESKTOP_SOURCES ${CMAKE_SOURCE_DIR}/engine/desktop/SdlAudio.cpp
     ${CMAKE_SOURCE_DIR}/engine/desktop/DesktopPlatform.cpp)
file(GLOB MJ_WEB_SOURCES CONFIGURE_DEPENDS engine/web/*.cpp)
add_library(mj_web STATIC ${MJ_DESKTOP_SOURCES} ${MJ_WEB_SOURCES})
target_link_libraries(mj_web PUBLIC mj_game mj_web_imgui mj_web_sdl2)
target_compile_definitions(mj_web PUBLIC MJ_HAVE_WEB=1)

file(GLOB MJ_APP_SOURCES CONFIGURE_DEPENDS app/*.cpp)
add_executable(game ${MJ_APP_SOURCES})
target_link_libraries(game PRIVATE mj_web)
set_target_properties(game PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${MJ_WEB_OUT_DIR}
                                      # emcc's JavaScript optimiser needs Debian's acorn module
                                      RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")
set(MJ_WEB_JS ${CMAKE_SOURCE_DIR}/engine/web/pre.js)
target_link_options(game PRIVATE
  -sUSE_SDL=0 -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -lidbfs.js
  "-sEXPORTED_FUNCTIONS=['_main','_mj_web_script','_mj_web_visibility','_mj_web_back','_mj_web_release']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','cwrap','FS','UTF8ToString','stringToNewUTF8','lengthBytesUTF8']"
  "SHELL:--pre-js ${MJ_WEB_JS}"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/resources@/resources"
  "SHELL:--preload-file ${MJ_WEB_FONTS_DIR}@/fonts")
# The data file is remade with the program: when pre.js, a resource or a font changes too.
file(GLOB_RECURSE MJ_WEB_PACKED CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/* ${MJ_WEB_FONTS_DIR}/*)
set_property(TARGET game APPEND PROPERTY LINK_DEPENDS ${MJ_WEB_JS} ${MJ_WEB_PACKED})
