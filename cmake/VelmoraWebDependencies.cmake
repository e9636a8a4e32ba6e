# The web build (Emscripten): the same targets as the desktop's third-party libraries, made from
# the WebAssembly archives that tools/web/deps.sh builds into VELMORA_WEB_PREFIX. Archives are
# linked by full path: emcc reads some -l names (-lSDL2_mixer) as requests for its own ports,
# which it would download. The GL of the web is WebGL 2 (GLES 3.0) from Emscripten itself.
if(NOT VELMORA_WEB_PREFIX OR NOT EXISTS ${VELMORA_WEB_PREFIX}/lib/libSDL2.a)
  message(FATAL_ERROR "VELMORA_WEB_PREFIX must name the folder tools/web/deps.sh fills (got \"${VELMORA_WEB_PREFIX}\")")
endif()
set(web ${VELMORA_WEB_PREFIX})

# NAME INCLUDES LIBS...: an imported target PkgConfig::NAME, as pkg_check_modules makes.
function(velmora_web_library name includes)
  add_library(PkgConfig::${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(lib IN LISTS ARGN)
    if(NOT EXISTS ${web}/lib/lib${lib}.a)
      message(FATAL_ERROR "web build: ${web}/lib/lib${lib}.a is missing; run tools/web/deps.sh")
    endif()
    list(APPEND libs ${web}/lib/lib${lib}.a)
  endforeach()
  set(dirs)
  foreach(dir IN LISTS includes)
    list(APPEND dirs ${web}/include/${dir})
  endforeach()
  set_target_properties(PkgConfig::${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${dirs}" INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

velmora_web_library(SDL2 "SDL2" SDL2)
velmora_web_library(SDL2_MIXER "SDL2" SDL2_mixer SDL2)
velmora_web_library(BULLET "bullet" BulletSoftBody BulletDynamics BulletCollision LinearMath)
velmora_web_library(FREETYPE "freetype2" freetype)
velmora_web_library(HARFBUZZ "harfbuzz" harfbuzz)
velmora_web_library(FRIBIDI "fribidi" fribidi)
velmora_web_library(IMGUI "imgui" imgui)
set_property(TARGET PkgConfig::IMGUI PROPERTY INTERFACE_COMPILE_DEFINITIONS IMGUI_IMPL_OPENGL_ES3)
# The desktop's GL loader has no place here: the GLES 3 headers and WebGL come with Emscripten.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED GLOBAL)

add_library(glm::glm INTERFACE IMPORTED GLOBAL)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${web}/include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${web}/include)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)  # one thread: the page's
# Emscripten's C library is musl: its trigonometry and pow are the ones the desktop build links.
add_library(velmora_libm INTERFACE)

add_library(velmora_glm INTERFACE)
target_link_libraries(velmora_glm INTERFACE glm::glm)
target_compile_definitions(velmora_glm INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)
add_library(velmora_stb INTERFACE)
target_include_directories(velmora_stb SYSTEM INTERFACE ${web}/include/stb)
# stb_vorbis (measuring OGG clips), with stb_truetype and stb_rect_pack for ImGui.
add_library(velmora_stb_vorbis INTERFACE)
target_link_libraries(velmora_stb_vorbis INTERFACE velmora_stb ${web}/lib/libstb.a)

# Exceptions as WebAssembly exceptions, everywhere (the libraries above are plain C, or C++
# without throws across their interface).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# libc++ 13 names the coroutine library std::experimental (engine/platform/Coroutine.h); clang
# warns that it will stop looking there.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The link of the two programs, once every folder has made its targets.
set(VELMORA_WEB_DIR ${CMAKE_CURRENT_LIST_DIR}/../tools/web)
cmake_path(NORMAL_PATH VELMORA_WEB_DIR)
set(VELMORA_WEB_FONTS "" CACHE STRING "Font files for the page, as FILE@PATH (tools/web/build.sh subsets them)")
function(velmora_web_programs)
  # The game in the page: WebGL 2, the data package (assets at the path the engine reads them
  # from, the fonts at the system paths), the save folder on IndexedDB (tools/web/pre.js).
  if(TARGET velmora)
    # SHELL: keeps each "--preload-file X" pair whole (link options are de-duplicated).
    set(data "SHELL:--preload-file ${VELMORA_ASSETS_DIR}@${VELMORA_ASSETS_DIR}")
    foreach(font IN LISTS VELMORA_WEB_FONTS)
      list(APPEND data "SHELL:--preload-file ${font}")
    endforeach()
    target_link_options(velmora PRIVATE
      -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
      -sINITIAL_MEMORY=134217728 -sEXIT_RUNTIME=0 -lidbfs.js
      "-sEXPORTED_RUNTIME_METHODS=['FS','callMain']"
      # SDL's audio calls these JavaScript helpers (a file: their names start with '$')
      -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${VELMORA_WEB_DIR}/library-funcs.json
      --pre-js ${VELMORA_WEB_DIR}/pre.js ${data})
    set_property(TARGET velmora APPEND PROPERTY LINK_DEPENDS ${VELMORA_WEB_DIR}/pre.js)
  endif()
  # The simulator under Node: the real file system, so it reads assets and replays in place.
  # The module is read and compiled synchronously: this Emscripten would fetch() it by path,
  # which Node's fetch takes for a bad URL.
  if(TARGET velmora-sim)
    target_link_options(velmora-sim PRIVATE
      -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
      -sEXIT_RUNTIME=1)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL velmora_web_programs)

# Warnings are not errors here: the desktop's GCC build holds the code to -Werror, and clang's
# warnings of its own (an unused private field, ...) must not stop the web build; they are shown.
function(velmora_web_warnings_not_errors dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(options ${t} COMPILE_OPTIONS)
    if(options)
      list(REMOVE_ITEM options -Werror)
      set_property(TARGET ${t} PROPERTY COMPILE_OPTIONS ${options})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    velmora_web_warnings_not_errors(${sub})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL velmora_web_warnings_not_errors ${CMAKE_SOURCE_DIR})
