#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly + WebGL 2) into build-web/site/: index.html,
# vintrel.js, vintrel.wasm and vintrel.data, a folder any static web server can serve.
#   ./web.sh           install what is missing, build
#   ./web.sh --serve   build, then serve build-web/site on localhost and print the address
#   ./web.sh --test    build, then run the browser test (headless Chromium)
# Bullet and SQLite are built from Debian's source packages once, into build-web/deps/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
root=$(pwd)
serve=0
test=0
port=${VINTREL_WEB_PORT:-8080}
for a in "$@"; do
  case "$a" in
    --serve) serve=1 ;;
    --test) test=1 ;;
    *) echo "usage: ./web.sh [--serve | --test]" >&2; exit 2 ;;
  esac
done

./scripts/ensure-deps.sh deps/debian-packages.txt deps/web-packages.txt

out=$root/build-web
deps=$out/deps
prefix=$deps/prefix
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
# Debian's emscripten runs offline with its own node modules; its libraries come prebuilt.
export NODE_PATH=/usr/share/nodejs
export EM_FROZEN_CACHE=1
emcc_flags="-O2"

# Sources of a Debian package, unpacked with Debian's patches, through a private apt list of
# source packages (the system's apt configuration is left alone).
fetch_source() {
  local package=$1 apt=$deps/apt
  if [ ! -d "$apt/lists/partial" ]; then
    mkdir -p "$apt/lists/partial" "$apt/sources" "$apt/cache"
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -e "$f" ] || continue
      sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt/sources/$(basename "$f")"
    done
    if [ -f /etc/apt/sources.list ]; then
      grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$apt/sources/list.list" || true
    fi
  fi
  local opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt/sources"
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o APT::Sandbox::User=root)
  if [ ! -f "$apt/updated" ]; then
    apt-get "${opts[@]}" update -qq
    touch "$apt/updated"
  fi
  (cd "$deps/src" && apt-get "${opts[@]}" source -qq --download-only "$package" >/dev/null &&
    dpkg-source --no-check -x ./"${package}"_*.dsc >/dev/null)
}

mkdir -p "$deps/src" "$prefix/include" "$prefix/lib"

# SQLite: Debian's source tree makes the single-file amalgamation (with native tools and tclsh),
# which emcc compiles.
if [ ! -f "$prefix/lib/libsqlite3.a" ]; then
  echo "== SQLite for WebAssembly (build-web/deps/)"
  ls -d "$deps"/src/sqlite3-*/ >/dev/null 2>&1 || fetch_source sqlite3
  src=$(ls -d "$deps"/src/sqlite3-*/ | head -n1)
  rm -rf "$deps/sqlite-build" && mkdir -p "$deps/sqlite-build"
  (cd "$deps/sqlite-build" && "$src/configure" --disable-tcl >/dev/null &&
    make -j"$jobs" sqlite3.c >/dev/null)
  emcc $emcc_flags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -c "$deps/sqlite-build/sqlite3.c" -o "$deps/sqlite-build/sqlite3.o"
  cp "$deps/sqlite-build/sqlite3.h" "$prefix/include/"
  emar rcs "$prefix/lib/libsqlite3.a" "$deps/sqlite-build/sqlite3.o"
fi

# Bullet: only the libraries the game links, in single precision as Debian's default.
if [ ! -f "$prefix/lib/libBulletDynamics.a" ]; then
  echo "== Bullet for WebAssembly (build-web/deps/)"
  ls -d "$deps"/src/bullet-*/ >/dev/null 2>&1 || fetch_source bullet
  src=$(ls -d "$deps"/src/bullet-*/ | head -n1)
  emcmake cmake -S "$src" -B "$deps/bullet-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    -DINSTALL_LIBS=ON -DCMAKE_CXX_FLAGS="$emcc_flags" >/dev/null
  cmake --build "$deps/bullet-build" -j"$jobs" --target BulletSoftBody BulletDynamics BulletCollision LinearMath
  mkdir -p "$prefix/include/bullet"
  (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  find "$deps/bullet-build" -name 'lib*.a' -exec cp {} "$prefix/lib/" \;
fi

# Header-only libraries come from the host's Debian packages.
if [ ! -d "$prefix/include/nlohmann" ]; then
  cp -r /usr/include/nlohmann /usr/include/stb "$prefix/include/"
  mkdir -p "$prefix/share/cmake"
  cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
fi

# The two interface fonts, cut down to the characters the game bakes into its glyph atlas.
fonts=$out/fonts
codepoints="U+0020-007E,U+00A0-00FF,U+2013,U+2014,U+2018,U+2019,U+201C,U+201D,U+2022,U+2026"
codepoints+=",U+20AC,U+2605,U+2764,U+FFFD"
mkdir -p "$fonts"
for f in DejaVuSans DejaVuSans-Bold; do
  if [ ! -f "$fonts/$f.ttf" ] || [ "/usr/share/fonts/truetype/dejavu/$f.ttf" -nt "$fonts/$f.ttf" ]; then
    pyftsubset "/usr/share/fonts/truetype/dejavu/$f.ttf" --unicodes="$codepoints" \
      --layout-features='kern' --no-hinting --desubroutinize --output-file="$fonts/$f.ttf"
  fi
done

echo "== game for WebAssembly (build-web/game/)"
# Exceptions are off in emscripten unless asked for at compile and link time; the browser's own
# (WebAssembly) exceptions cost far less than the emulated ones.
emcmake cmake -S . -B "$out/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="-fwasm-exceptions -isystem $prefix/include" -DCMAKE_C_FLAGS="-isystem $prefix/include" \
  -DCMAKE_EXE_LINKER_FLAGS="-fwasm-exceptions" \
  -DVINTREL_BUILD_TESTS=OFF -DVINTREL_BUILD_BENCH=OFF \
  -DVINTREL_WEB_PREFIX="$prefix" -DVINTREL_WEB_FONTS="$fonts" -DVINTREL_WEB_SITE="$out/site" \
  -Dnlohmann_json_DIR="$prefix/share/cmake/nlohmann_json" \
  -DSQLite3_INCLUDE_DIR="$prefix/include" -DSQLite3_LIBRARY="$prefix/lib/libsqlite3.a" \
  -DBULLET_INCLUDE_DIR="$prefix/include/bullet" \
  -DBULLET_DYNAMICS_LIBRARY="$prefix/lib/libBulletDynamics.a" \
  -DBULLET_COLLISION_LIBRARY="$prefix/lib/libBulletCollision.a" \
  -DBULLET_MATH_LIBRARY="$prefix/lib/libLinearMath.a" \
  -DBULLET_SOFTBODY_LIBRARY="$prefix/lib/libBulletSoftBody.a" >/dev/null
cmake --build "$out/game" -j"$jobs" --target vintrel_web

site=$out/site
echo "built $site:"
for f in vintrel.wasm vintrel.data vintrel.js index.html; do
  printf '  %-13s %8d bytes, %8d gzipped\n' "$f" "$(stat -c %s "$site/$f")" \
    "$(gzip -9 -c "$site/$f" | wc -c)"
done

if [ "$test" = 1 ]; then
  ./tests/web/run.sh "$site"
fi
if [ "$serve" = 1 ]; then
  echo "serving at http://localhost:$port/ (Ctrl-C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
fi
