# Third-party libraries, all from Debian packages (tools/debian-packages.txt); the web build
# makes the same targets from its own WebAssembly archives.
if(EMSCRIPTEN)
  include(VelmoraWebDependencies)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(FRIBIDI REQUIRED IMPORTED_TARGET fribidi)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
# Debian's libimgui carries the SDL2 and OpenGL 3 back ends and the FreeType font builder.
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)

# glm as the engine's math types; left-handed clip space is chosen per call, not globally.
add_library(velmora_glm INTERFACE)
target_link_libraries(velmora_glm INTERFACE glm::glm)
target_compile_definitions(velmora_glm INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)

# The same floating-point results on every platform: the trigonometry and pow of musl (Debian's
# musl-dev, the C library whose code the web build runs too) are linked into every program in
# place of glibc's, which differ from them in the last bit for some inputs; the figures' physics
# then takes the same steps on the desktop and in the browser, and a replay ends on the same
# frame. Objects on a link line win over the shared C library, also for Bullet's calls.
execute_process(COMMAND ${CMAKE_C_COMPILER} -print-multiarch
  OUTPUT_VARIABLE velmora_multiarch OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REGEX REPLACE "-gnu$" "-musl" velmora_musl_triplet "${velmora_multiarch}")
set(VELMORA_MUSL_LIBC /usr/lib/${velmora_musl_triplet}/libc.a)
if(NOT EXISTS ${VELMORA_MUSL_LIBC})
  message(FATAL_ERROR "${VELMORA_MUSL_LIBC} is missing: install musl-dev (tools/debian-packages.txt)")
endif()
set(velmora_libm_members
  sin cos sincos tan atan atan2 asin acos pow sinf cosf sincosf tanf atanf atan2f asinf acosf
  __sin __cos __tan __sindf __cosdf __tandf __rem_pio2 __rem_pio2f __rem_pio2_large
  pow_data exp_data __math_invalid __math_invalidf __math_oflow __math_oflowf __math_uflow
  __math_uflowf __math_xflow __math_xflowf __math_divzero)
set(velmora_libm_dir ${CMAKE_BINARY_DIR}/libm)
set(velmora_libm_objects)
foreach(m IN LISTS velmora_libm_members)
  list(APPEND velmora_libm_objects ${velmora_libm_dir}/${m}.lo)
endforeach()
if(NOT EXISTS ${velmora_libm_dir}/stamp OR ${VELMORA_MUSL_LIBC} IS_NEWER_THAN ${velmora_libm_dir}/stamp)
  file(REMOVE_RECURSE ${velmora_libm_dir})
  file(MAKE_DIRECTORY ${velmora_libm_dir})
  list(TRANSFORM velmora_libm_members APPEND .lo OUTPUT_VARIABLE names)
  execute_process(COMMAND ${CMAKE_AR} x ${VELMORA_MUSL_LIBC} ${names}
    WORKING_DIRECTORY ${velmora_libm_dir} RESULT_VARIABLE ar_result)
  if(NOT ar_result EQUAL 0)
    message(FATAL_ERROR "cannot take the math objects out of ${VELMORA_MUSL_LIBC}")
  endif()
  file(TOUCH ${velmora_libm_dir}/stamp)
endif()
add_library(velmora_libm INTERFACE)
target_link_libraries(velmora_libm INTERFACE ${velmora_libm_objects})

# stb_image / stb_image_write are header-only in Debian's libstb-dev.
add_library(velmora_stb INTERFACE)
target_include_directories(velmora_stb SYSTEM INTERFACE /usr/include/stb)

# stb_vorbis (measuring OGG clips) is compiled into Debian's libstb.
find_library(VELMORA_STB_LIBRARY stb REQUIRED)
add_library(velmora_stb_vorbis INTERFACE)
target_link_libraries(velmora_stb_vorbis INTERFACE velmora_stb ${VELMORA_STB_LIBRARY})
