#!/usr/bin/env bash
# The Windows build: cross-compiles the three programs with mingw-w64, runs the suite that builds
# for Windows under Wine inside a network namespace of its own (loopback only), and assembles
# dist/ledcard-<version>-win64.zip.
#
# Qt, ICU and GoogleTest are cross-built once from Debian's own sources and kept under
# ~/.cache/ledcard-win64/ (LEDCARD_WIN64_CACHE), keyed by the Debian versions and the flags.
#
# Usage: scripts/windows.sh [all|deps|build|test|zip]   (default: all)
# JOBS: parallelism of the project's build (default: cores, at most 4);
# DEPS_JOBS: of the one-time Qt and ICU builds (default: cores, at most 8).
# LEDCARD_WINDOWS_TESTS: a ctest -R pattern; `test` then runs only the tests it matches.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
what=${1:-all}

cores=$(nproc)
jobs=${JOBS:-$((cores < 4 ? cores : 4))}
deps_jobs=${DEPS_JOBS:-$((cores < 8 ? cores : 8))}
cache=${LEDCARD_WIN64_CACHE:-$HOME/.cache/ledcard-win64}
build=$repo/build/win64
triplet=x86_64-w64-mingw32
toolchain=$repo/cmake/mingw-w64-x86_64.cmake
export LC_ALL=C.UTF-8

say() { echo "== windows: $*"; }
elapsed() { echo "$(( $(date +%s) - started ))s"; }
started=$(date +%s)

# ---------------------------------------------------------------------------------------------
# Debian packages: the cross compiler, Wine, and what the one-time builds use.
install_packages() {
  scripts/deps.sh windows
}

# A deb-src entry beside every deb entry, so that `apt-get source` finds Qt's and ICU's sources.
enable_source_packages() {
  if grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return
  fi
  local run=()
  [ "$(id -u)" -eq 0 ] || run=(sudo -n)
  local list=/etc/apt/sources.list.d/debian.sources
  if [ -f "$list" ]; then
    sed 's/^Types: *deb$/Types: deb-src/' "$list" | "${run[@]}" tee /etc/apt/sources.list.d/ledcard-deb-src.sources >/dev/null
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | "${run[@]}" tee /etc/apt/sources.list.d/ledcard-deb-src.list >/dev/null
  fi
  "${run[@]}" apt-get update -qq
}

# The Debian source versions the cache is keyed on: those of the host's Qt and ICU, whose tools
# the cross builds use, so the two always agree.
source_version() { dpkg-query -W -f='${source:Version}' "$1"; }

# Only the modules and plugins the programs use: Core, Gui, Widgets, Network, Test; the
# Windows, offscreen and minimal platforms, the Windows style, the TLS backends.
qt_flags=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_tabletevent=OFF
  -DFEATURE_pkg_config=OFF -DFEATURE_icu=OFF
  -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF -DFEATURE_qmake=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF -DFEATURE_openssl=OFF
)
icu_flags=(--disable-tests --disable-samples --disable-extras --disable-layoutex --disable-icuio)

# What depends on the installed packages, settled once they are there: the versions the
# cache is keyed on, the folders of the one-time builds, where the DLLs are found.
settle() {
  qt_version=$(source_version qt6-base-dev 2>/dev/null || echo none)
  icu_version=$(source_version libicu-dev 2>/dev/null || echo none)
  gtest_version=$(source_version googletest 2>/dev/null || echo none)
  mingw_version=$(source_version g++-mingw-w64-x86-64-posix 2>/dev/null || echo none)

  # Each one-time build has its own folder, keyed by its Debian version, the compiler's and its
  # flags: a change to one rebuilds only that one.
  keyed() { printf '%s\n' "$@" | sha256sum | cut -c1-12; }
  qt_prefix=$cache/qt-$(keyed "$qt_version" "$mingw_version" "${qt_flags[*]}" "$(cat "$toolchain")")
  icu_prefix=$cache/icu-$(keyed "$icu_version" "$mingw_version" "${icu_flags[*]}" \
                          "$(cat scripts/icu-data-items.txt)")
  gtest_prefix=$cache/gtest-$(keyed "$gtest_version" "$mingw_version" "$(cat "$toolchain")")
  export LEDCARD_WIN64_PREFIX="$qt_prefix;$icu_prefix;$gtest_prefix"

  project_version=$(sed -n 's/^project(ledcard VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  mingw_runtime_dirs=("$(dirname "$($triplet-g++-posix -print-libgcc-file-name)")"
                      /usr/$triplet/lib)
  dll_dirs=("$qt_prefix/bin" "$icu_prefix/bin" "$icu_prefix/lib" "${mingw_runtime_dirs[@]}")
}

# Runs a command quietly into a log; on failure shows the log's end.
logged() {  # log command...
  local log=$1; shift
  "$@" >"$log" 2>&1 || { tail -n 60 "$log"; echo "(the whole log: $log)"; return 1; }
}

fetch_source() {  # package version folder
  local package=$1 version=$2 into=$3
  [ -d "$into" ] && return
  enable_source_packages
  mkdir -p "$cache/src"
  (cd "$cache/src" && apt-get source -qq "$package=$version" >/dev/null)
}

build_qt() {
  local prefix=$qt_prefix work=$qt_prefix.work
  [ -f "$prefix/.done" ] && return
  say "cross-building Qt $qt_version (once, -j$deps_jobs)"
  local upstream=${qt_version#*:}; upstream=${upstream%%+*}; upstream=${upstream%%-*}
  local src=$cache/src/qt6-base-$upstream+dfsg
  fetch_source qt6-base "$qt_version" "$src"
  rm -rf "$work" "$prefix"; mkdir -p "$work"
  logged "$cache/qt-configure.log" cmake -S "$src" -B "$work" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" "${qt_flags[@]}"
  logged "$cache/qt-build.log" cmake --build "$work" -j "$deps_jobs"
  logged "$cache/qt-install.log" cmake --install "$work"
  rm -rf "$work"
  touch "$prefix/.done"
}

# ICU for Windows needs ICU's own tools built for this machine first. Debian's source carries
# ICU's data as one prebuilt package; the Windows data library is made from a copy of it that
# holds only the items named in scripts/icu-data-items.txt.
build_icu() {
  local prefix=$icu_prefix work=$icu_prefix.work
  [ -f "$prefix/.done" ] && return
  say "cross-building ICU $icu_version (once, -j$deps_jobs)"
  local upstream=${icu_version%%-*}
  local src=$cache/src/icu-$upstream
  fetch_source icu "$icu_version" "$src"
  local native=$work/native cross=$work/cross items=$work/items
  rm -rf "$work" "$prefix"; mkdir -p "$native" "$cross" "$items"
  (cd "$native" && logged "$cache/icu-native-configure.log" "$src/source/configure" "${icu_flags[@]}")
  logged "$cache/icu-native-build.log" make -C "$native" -j "$deps_jobs"
  local full=$src/source/data/in/icudt${upstream%%.*}l.dat kept=$work/icudt${upstream%%.*}l.dat
  grep -v '^#' "$repo/scripts/icu-data-items.txt" | sed '/^$/d' >"$work/items.txt"
  LD_LIBRARY_PATH=$native/lib "$native/bin/icupkg" -d "$items" -x "$work/items.txt" "$full"
  LD_LIBRARY_PATH=$native/lib "$native/bin/icupkg" -s "$items" -a "$work/items.txt" new "$kept"
  # Linked without -static-libgcc: libstdc++ and ICU would both define _Unwind_Resume.
  (cd "$cross" && logged "$cache/icu-configure.log" \
     "$src/source/configure" --host=$triplet --with-cross-build="$native" --prefix="$prefix" \
       "${icu_flags[@]}" --disable-tools CC=$triplet-gcc-posix CXX=$triplet-g++-posix)
  logged "$cache/icu-build.log" make -C "$cross" -j "$deps_jobs" ICUDATA_SOURCE_ARCHIVE="$kept"
  logged "$cache/icu-install.log" make -C "$cross" install ICUDATA_SOURCE_ARCHIVE="$kept"
  rm -rf "$work"
  touch "$prefix/.done"
}

build_gtest() {
  local prefix=$gtest_prefix work=$gtest_prefix.work
  [ -f "$prefix/.done" ] && return
  say "cross-building GoogleTest $gtest_version (once)"
  rm -rf "$work" "$prefix"
  logged "$cache/gtest-configure.log" cmake -S /usr/src/googletest -B "$work" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF
  logged "$cache/gtest-build.log" cmake --build "$work" -j "$deps_jobs"
  logged "$cache/gtest-install.log" cmake --install "$work"
  rm -rf "$work"
  touch "$prefix/.done"
}

deps() {
  build_qt
  build_icu
  build_gtest
  say "Qt, ICU and GoogleTest for Windows ready in $cache ($(elapsed))"
}

# ---------------------------------------------------------------------------------------------
# The project for Windows.
build_project() {
  say "cross-building the project (-j$jobs)"
  cmake -S . -B "$build" -G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DLEDCARD_WIN64_PREFIX="$LEDCARD_WIN64_PREFIX" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DLEDCARD_BENCH=OFF -DLEDCARD_TESTS=ON \
    -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 >/dev/null
  cmake --build "$build" -j "$jobs"
}

# A Wine prefix of the build's own, so no other user's Wine is touched.
wine_environment() {
  export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  local path=() dir
  for dir in "${dll_dirs[@]}"; do path+=("$(winepath_of "$dir")"); done
  WINEPATH=$(IFS=';'; echo "${path[*]}")
  export WINEPATH
}
winepath_of() { echo "Z:${1//\//\\}"; }

# The suite under Wine, inside a network namespace made for it: only its own loopback, and
# its own wineserver, which owns every socket the Windows programs open. A display of its own
# for the tests that start the window.
test_project() {
  say "running the suite under Wine (loopback-only network namespace)"
  wine_environment
  local run=(unshare -n)
  [ "$(id -u)" -eq 0 ] || run=(unshare -r -n)
  local status=0
  "${run[@]}" xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
    ip link set lo up
    mkdir -p "$WINEPREFIX"
    wineserver -p
    # Wine makes its prefix and starts its services on first use; done here, away from
    # ctest'"'"'s pipes, or the test discovery would wait on them.
    wineboot --init </dev/null >/dev/null 2>&1
    wine cmd /c exit </dev/null >/dev/null 2>&1
    # Now and then a Wine process hangs on its way out after its test has passed, or an
    # emulator started under Wine does not come up: a test that fails runs once more, and one
    # that fails twice fails. (The Linux suite runs each test once.)
    ctest --test-dir "$1" -j "$2" --output-on-failure --repeat until-pass:2 ${3:+-R "$3"}
    status=$?
    wineserver -k
    exit $status' sh "$build" "$jobs" "${LEDCARD_WINDOWS_TESTS:-}" || status=$?
  return $status
}

# The DLLs a program or library imports, found in dll_dirs; system DLLs are not there.
imported_dlls() {
  $triplet-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p' | while read -r name; do
    for dir in "${dll_dirs[@]}"; do
      [ -f "$dir/$name" ] && { echo "$dir/$name"; break; }
    done
  done
}

make_zip() {
  say "assembling the zip"
  local name=ledcard-$project_version-win64 stage=$build/dist
  local folder=$stage/$name
  rm -rf "$stage"; mkdir -p "$folder" dist
  cp "$build/bin/ledcard-config.exe" "$build/bin/ledcard-sim.exe" "$build/bin/ledcardctl.exe" \
     "$folder/"
  local plugin
  for plugin in platforms/qwindows.dll styles/qwindowsvistastyle.dll tls/qschannelbackend.dll \
                tls/qcertonlybackend.dll; do
    mkdir -p "$folder/$(dirname "$plugin")"
    cp "$qt_prefix/plugins/$plugin" "$folder/$plugin"
  done
  # Every DLL that an executable or plugin imports, and what those import in turn.
  local pending=("$folder"/*.exe "$folder"/*/*.dll) seen=" " file dll
  while [ ${#pending[@]} -gt 0 ]; do
    file=${pending[0]}; pending=("${pending[@]:1}")
    for dll in $(imported_dlls "$file"); do
      case "$seen" in *" $(basename "$dll") "*) continue ;; esac
      seen+="$(basename "$dll") "
      cp "$dll" "$folder/"
      pending+=("$folder/$(basename "$dll")")
    done
  done
  $triplet-strip --strip-unneeded "$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll
  # Qt's own words in Chinese (dialogs, standard buttons): Debian's translations of the same Qt
  # version, which the program looks for in "translations" beside itself.
  mkdir -p "$folder/translations"
  local translation
  for translation in qtbase_zh_CN qtbase_zh_TW; do
    cp "/usr/share/qt6/translations/$translation.qm" "$folder/translations/"
  done
  cp README.md "$folder/README.md"
  rm -f "dist/$name.zip"
  (cd "$stage" && zip -q -9 -r "$repo/dist/$name.zip" "$name")
  say "dist/$name.zip: $(du -k "dist/$name.zip" | cut -f1) KiB, $(ls "$folder" | wc -l) entries at the top"
}

# The zip as an operator gets it: unpacked into a fresh Wine prefix, with no DLL path of the
# build's, in a loopback-only namespace and a display of its own.
smoke_test_zip() {
  say "the zip in a fresh Wine prefix"
  local name=ledcard-$project_version-win64 unpacked=$build/unpacked
  rm -rf "$unpacked" "$build/wine-fresh"; mkdir -p "$unpacked" "$build/wine-fresh"
  unzip -q "dist/$name.zip" -d "$unpacked"
  local run=(unshare -n)
  [ "$(id -u)" -eq 0 ] || run=(unshare -r -n)
  WINEPREFIX=$build/wine-fresh WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEPATH= \
    "${run[@]}" xvfb-run -a -s "-screen 0 1280x1024x24" \
    scripts/windows-smoke.sh "$unpacked/$name" "$build/main-en-wine.png" "$build/main-zh-hans-wine.png"
}

main() {
  install_packages
  settle
  case "$what" in
    deps) deps ;;
    build) deps; build_project ;;
    test) test_project ;;
    zip) make_zip; smoke_test_zip ;;
    all) deps; build_project; test_project; make_zip; smoke_test_zip; say "done ($(elapsed))" ;;
    *) echo "usage: scripts/windows.sh [all|deps|build|test|zip]" >&2; return 2 ;;
  esac
}

main "$@"; exit
