#!/usr/bin/env bash
# Builds the engine's libraries for WebAssembly from Debian's own sources into a cache folder
# outside the repository (VELMORA_WEB_CACHE, default ~/.cache/velmora-web), once:
#   PREFIX/include, PREFIX/lib/*.a   SDL2, SDL2_mixer, Bullet, FreeType, HarfBuzz, FriBidi, ImGui, and
#                                    stb's vorbis, truetype and rect_pack parts
#   PREFIX/include/{glm,nlohmann,stb}  the header-only libraries, copied from Debian's packages
# Each library is rebuilt only when its Debian source version changes (a stamp per library).
# Needs emscripten, dpkg-dev (apt-get source) and autotools-dev (tools/web/debian-packages.txt) and a
# deb-src entry (tools/web/source-entries.sh): tools/web/build.sh sees to all three.
set -euo pipefail
cache=${VELMORA_WEB_CACHE:-$HOME/.cache/velmora-web}
prefix=$cache/prefix
src=$cache/src
jobs=${VELMORA_JOBS:-$(nproc)}
export NODE_PATH=/usr/share/nodejs
mkdir -p "$prefix/include" "$prefix/lib" "$src"
# One build of the cache at a time (two checkouts, or CI beside a developer).
exec 9>"$cache/.lock"
flock 9

# Debian source package, its binary -dev package (whose version we follow), the folder name.
libs=(
  "libsdl2 libsdl2-dev"
  "libsdl2-mixer libsdl2-mixer-dev"
  "bullet libbullet-dev"
  "freetype libfreetype-dev"
  "harfbuzz libharfbuzz-dev"
  "fribidi libfribidi-dev"
  "imgui libimgui-dev"
)

version_of() { dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null || apt-cache policy "$1" | awk '/Candidate:/ {print $2}'; }

# Unpacks SOURCE=VERSION into $src and prints the unpacked folder.
fetch() {
  local pkg=$1 ver=$2 dir
  local work=$src/$pkg-$ver
  if [[ ! -f $work/.unpacked ]]; then
    rm -rf "$work" && mkdir -p "$work"
    # The version of the installed -dev package; the mirror's newest when that one is gone from it.
    (cd "$work" && { apt-get source --only-source -q "$pkg=$ver" || apt-get source --only-source -q "$pkg"; } \
       >apt-source.log 2>&1) || {
      cat "$work/apt-source.log" >&2; echo "deps: apt-get source $pkg failed" >&2; exit 1; }
    touch "$work/.unpacked"
  fi
  dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n1)
  echo "$dir"
}

cmake_build() {  # DIR NAME ARGS...
  local dir=$1 name=$2; shift 2
  local b=$cache/build/$name
  rm -rf "$b"
  emcmake cmake -S "$dir" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$b.log" 2>&1 \
    || { tail -40 "$b.log" >&2; exit 1; }
  cmake --build "$b" --parallel "$jobs" >>"$b.log" 2>&1 || { tail -40 "$b.log" >&2; exit 1; }
  cmake --install "$b" >>"$b.log" 2>&1 || { tail -40 "$b.log" >&2; exit 1; }
}

build_lib() {  # SOURCE DIR
  case $1 in
    libsdl2)
      cmake_build "$2" sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF ;;
    libsdl2-mixer)
      # WAV and OGG (stb_vorbis, carried in the source) are all the game plays.
      cmake_build "$2" sdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
        -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
        -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON -DSDL2_DIR="$prefix/lib/cmake/SDL2" ;;
    bullet)
      cmake_build "$2" bullet -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF \
        -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF \
        -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_DOUBLE_PRECISION=OFF -DBULLET2_MULTITHREADING=OFF ;;
    freetype)
      cmake_build "$2" freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON ;;
    harfbuzz)
      cmake_build "$2" harfbuzz -DHB_HAVE_FREETYPE=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF \
        -DHB_BUILD_UTILS=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_TESTS=OFF ;;
    fribidi)
      local b=$cache/build/fribidi
      rm -rf "$b" && cp -a "$2" "$b"  # -a: timestamps kept, so make never reruns autotools
      # The tarball's config.sub predates the wasm32 target; Debian's copy knows it.
      cp /usr/share/misc/config.sub /usr/share/misc/config.guess "$b/"
      (cd "$b" && emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$prefix" \
         --disable-shared --enable-static --disable-docs >../fribidi.log 2>&1 \
       && emmake make -j"$jobs" -C lib >>../fribidi.log 2>&1 && emmake make -C lib install >>../fribidi.log 2>&1 \
       && install -m644 fribidi.pc "$prefix/lib/pkgconfig/" >>../fribidi.log 2>&1) \
        || { tail -40 "$cache/build/fribidi.log" >&2; exit 1; } ;;
    imgui)
      # The developer console's ImGui with its SDL2 and GLES 3 back ends, as Debian builds it
      # (stb_truetype and stb_rect_pack from libstb).
      local b=$cache/build/imgui objs=() f
      rm -rf "$b" && mkdir -p "$b"
      for f in imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp imgui_demo.cpp misc/cpp/imgui_stdlib.cpp \
               misc/freetype/imgui_freetype.cpp backends/imgui_impl_sdl.cpp backends/imgui_impl_opengl3.cpp; do
        local o=$b/$(basename "$f" .cpp).o
        em++ -O2 -std=c++17 -w -I"$2" -I"$prefix/include" -I"$prefix/include/SDL2" -I"$prefix/include/freetype2" \
          -DIMGUI_IMPL_OPENGL_ES3 -DIMGUI_DISABLE_STB_RECT_PACK_IMPLEMENTATION -DIMGUI_DISABLE_STB_TRUETYPE_IMPLEMENTATION \
          '-DIMGUI_STB_RECT_PACK_FILENAME=<stb/stb_rect_pack.h>' '-DIMGUI_STB_TRUETYPE_FILENAME=<stb/stb_truetype.h>' \
          -c "$2/$f" -o "$o" &
        objs+=("$o")
      done
      wait
      rm -f "$prefix/lib/libimgui.a" && emar rcs "$prefix/lib/libimgui.a" "${objs[@]}"
      rm -rf "$prefix/include/imgui" && mkdir -p "$prefix/include/imgui/backends"
      cp "$2"/*.h "$2"/misc/cpp/*.h "$2"/misc/freetype/*.h "$prefix/include/imgui/"
      cp "$2"/backends/*.h "$prefix/include/imgui/backends/" ;;
  esac
}

mkdir -p "$cache/build" "$prefix/lib/pkgconfig"

# The header-only libraries, and the stb parts others link: stb_vorbis (the engine measures OGG
# clips with it), stb_truetype and stb_rect_pack (ImGui).
stamp=$cache/stamps/headers
want="$(version_of libstb-dev) $(version_of libglm-dev) $(version_of nlohmann-json3-dev)"
if [[ ! -f $stamp || $(cat "$stamp") != "$want" ]]; then
  rm -rf "$prefix/include/stb" "$prefix/include/glm" "$prefix/include/nlohmann"
  cp -r /usr/include/stb /usr/include/glm /usr/include/nlohmann "$prefix/include/"
  printf '#include "stb_vorbis.h"\n' >"$cache/build/stb_vorbis.c"
  printf '#define STB_RECT_PACK_IMPLEMENTATION\n#define STB_TRUETYPE_IMPLEMENTATION\n#include "stb_rect_pack.h"\n#include "stb_truetype.h"\n' >"$cache/build/stb_fonts.c"
  ( cd "$cache/build" && emcc -O2 -w -I"$prefix/include/stb" -c stb_vorbis.c -o stb_vorbis.o \
    && emcc -O2 -w -I"$prefix/include/stb" -c stb_fonts.c -o stb_fonts.o \
    && rm -f "$prefix/lib/libstb.a" && emar rcs "$prefix/lib/libstb.a" stb_vorbis.o stb_fonts.o )
  mkdir -p "$cache/stamps" && echo "$want" >"$stamp"
fi

for row in "${libs[@]}"; do
  read -r pkg dev <<<"$row"
  ver=$(version_of "$dev")
  stamp=$cache/stamps/$pkg
  if [[ -f $stamp && $(cat "$stamp") == "$ver" ]]; then continue; fi
  echo "deps: building $pkg $ver for the web"
  start=$SECONDS
  dir=$(fetch "$pkg" "$ver")
  build_lib "$pkg" "$dir" "$ver"
  mkdir -p "$cache/stamps" && echo "$ver" >"$stamp"
  echo "deps: $pkg done in $((SECONDS - start)) s"
done

