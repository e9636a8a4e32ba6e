# Third-party libraries, all from Debian packages (tools/debian-packages.txt).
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

# stb_image / stb_image_write are header-only in Debian's libstb-dev.
add_library(velmora_stb INTERFACE)
target_include_directories(velmora_stb SYSTEM INTERFACE /usr/include/stb)

# stb_vorbis (measuring OGG clips) is compiled into Debian's libstb.
find_library(VELMORA_STB_LIBRARY stb REQUIRED)
add_library(velmora_stb_vorbis INTERFACE)
target_link_libraries(velmora_stb_vorbis INTERFACE velmora_stb ${VELMORA_STB_LIBRARY})
