#!/usr/bin/env bash
# The Windows build: cross-compiles the three programs with mingw-w64, runs the suite that builds
# for Windows under Wine inside a network namespace of its own (loopback only), and assembles
# dist/ledcard-<version>-win64.zip (portable) and dist/ledcard-<version>-win64.msi (the
# installer), each tried under Wine as an operator gets it. docs/windows-build.md tells the
# whole story.
#
# Qt, ICU and GoogleTest are cross-built once from Debian's own sources and kept under
# ~/.cache/ledcard-win64/ (LEDCARD_WIN64_CACHE), keyed by the Debian versions and the flags.
#
# Usage: scripts/windows.sh [all|deps|build|test|package|reproducible]   (default: all)
#   package: the zip and the installer from the last build, and their runs under Wine
#   reproducible: builds the programs a second time, in build/win64-again, and compares
# JOBS: parallelism of the project's build (default: cores, at most 4);
# DEPS_JOBS: of the one-time Qt and ICU builds (default: cores, at most 8).
# LEDCARD_WINDOWS_TESTS: a ctest -R pattern; `test` then runs only the tests it matches.
# LEDCARD_SIGN_PKCS12 (a .p12/.pfx file) and LEDCARD_SIGN_PASSWORD_FILE (its password, if it
# has one): sign the .exe files and the installer; unsigned without them.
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
  # Where `apt-get source` unpacks them.
  local qt_upstream=${qt_version#*:}; qt_upstream=${qt_upstream%%+*}; qt_upstream=${qt_upstream%%-*}
  qt_source=$cache/src/qt6-base-$qt_upstream+dfsg
  icu_source=$cache/src/icu-${icu_version%%-*}

  project_version=$(sed -n 's/^project(ledcard VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  package_name=ledcard-$project_version-win64
  # The time the packages' files carry: the commit's, so that two builds of one commit give
  # the same zip. The build itself writes no time into the programs, whichever is set.
  source_date=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 315532800)}
  unset SOURCE_DATE_EPOCH
  mingw_runtime_dirs=("$(dirname "$($triplet-g++-posix -print-libgcc-file-name)")"
                      /usr/$triplet/lib)
  dll_dirs=("$qt_prefix/bin" "$icu_prefix/bin" "$icu_prefix/lib" "${mingw_runtime_dirs[@]}")
}

# Runs a command quietly into a log; on failure shows the log's end.
logged() {  # log command...
  local log=$1; shift
  "$@" >"$log" 2>&1 || { tail -n 60 "$log"; echo "(the whole log: $log)"; return 1; }
}

# The unpacked source of a package: unpacked again from the files downloaded before, or
# downloaded.
fetch_source() {  # package version folder
  local package=$1 version=$2 into=$3
  [ -d "$into" ] && return
  local dsc=$cache/src/${package}_${version#*:}.dsc
  if [ -f "$dsc" ]; then
    (cd "$cache/src" && dpkg-source --no-check -x "$dsc" "$into" >/dev/null 2>&1)
    return
  fi
  enable_source_packages
  mkdir -p "$cache/src"
  (cd "$cache/src" && apt-get source -qq "$package=$version" >/dev/null)
}

# Once a library is built its unpacked source (hundreds of MB) goes; the downloaded files stay
# for a rebuild.
drop_unpacked_source() {  # prefix folder
  [ -f "$1/.done" ] && [ -d "$2" ] && rm -rf "$2"
  return 0
}

build_qt() {
  local prefix=$qt_prefix work=$qt_prefix.work
  [ -f "$prefix/.done" ] && return
  say "cross-building Qt $qt_version (once, -j$deps_jobs)"
  local src=$qt_source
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
  local src=$icu_source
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
  drop_unpacked_source "$qt_prefix" "$qt_source"
  drop_unpacked_source "$icu_prefix" "$icu_source"
  say "Qt, ICU and GoogleTest for Windows ready in $cache ($(elapsed))"
}

# ---------------------------------------------------------------------------------------------
# The project for Windows.
configure_project() {  # build-folder cmake-option...
  local folder=$1; shift
  cmake -S . -B "$folder" -G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DLEDCARD_WIN64_PREFIX="$LEDCARD_WIN64_PREFIX" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DLEDCARD_BENCH=OFF -DLEDCARD_TESTS=ON \
    -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 "$@" >/dev/null
}

build_project() {
  say "cross-building the project (-j$jobs)"
  configure_project "$build"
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
  # Every Windows process maps the shared user data page at its fixed address as it starts.
  # With the address space randomized, something else now and then holds that address first:
  # the process ends at once with status 1, before any of its code runs ("failed to map the
  # shared user data: c0000018" under WINEDEBUG=err+all), about one start in 4,000, so about
  # once a suite, in a test or in an emulator or client that a test starts. Without the
  # randomization (setarch -R, inherited by every process of the suite) no start failed in
  # 12,000, and each test runs once, as on Linux.
  run+=(setarch "$(uname -m)" -R)
  local status=0
  "${run[@]}" xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
    ip link set lo up
    mkdir -p "$WINEPREFIX"
    wineserver -p
    # Wine makes its prefix and starts its services on first use; done here, away from
    # ctest'"'"'s pipes, or the test discovery would wait on them.
    wineboot --init </dev/null >/dev/null 2>&1
    wine cmd /c exit </dev/null >/dev/null 2>&1
    # Each test once, as on Linux: a test that fails is not run again. A test process that
    # outlives its timeout is, once: Wine now and then hangs a process in its exit after its
    # last line (about one suite in three), even one that ends itself with TerminateProcess; a
    # test that hangs of its own hangs again.
    ctest --test-dir "$1" -j "$2" --output-on-failure --repeat after-timeout:2 ${3:+-R "$3"}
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

# A text file as Windows editors expect it: CRLF line ends.
crlf() { sed 's/\r*$/\r/' "$@"; }

# The files an operator gets, the same in the zip and in the installer: the three programs,
# every DLL they import, the plugins, the Windows README, the licences. `folder` must not exist.
stage_files() {  # bin-folder folder
  local bin=$1 folder=$2
  mkdir -p "$folder"
  cp "$bin/ledcard-config.exe" "$bin/ledcard-sim.exe" "$bin/ledcardctl.exe" "$folder/"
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
  # strip writes a time into each header it rewrites; none is written.
  SOURCE_DATE_EPOCH=0 $triplet-strip --strip-unneeded \
    "$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll

  # The operator's README, and the licence when the source has one.
  sed "s/@VERSION@/$project_version/g" resources/windows/README.txt |
    if [ -f LICENSE ]; then cat; else sed '/^LICENSE.txt holds /d'; fi | crlf >"$folder/README.txt"
  if [ -f LICENSE ]; then
    crlf LICENSE >"$folder/LICENSE.txt"
  else
    echo "warning: no LICENSE at the top of the source: the packages go without LICENSE.txt" >&2
  fi
  check_notices
  crlf resources/windows/THIRD-PARTY-NOTICES.txt >"$folder/THIRD-PARTY-NOTICES.txt"
  mkdir "$folder/licenses"
  crlf /usr/share/common-licenses/LGPL-3 >"$folder/licenses/LGPL-3.0.txt"
  crlf /usr/share/common-licenses/GPL-3 >"$folder/licenses/GPL-3.0.txt"
  crlf /usr/share/common-licenses/MPL-2.0 >"$folder/licenses/MPL-2.0.txt"
  crlf /usr/share/common-licenses/CC0-1.0 >"$folder/licenses/CC0-1.0.txt"
  crlf /usr/share/doc/mingw-w64-x86-64-dev/copyright >"$folder/licenses/mingw-w64.txt"

  # Qt's own words in Chinese (dialogs, standard buttons): Debian's translations of the same Qt
  # version, which the program looks for in "translations" beside itself.
  mkdir -p "$folder/translations"
  local translation
  for translation in qtbase_zh_CN qtbase_zh_TW; do
    cp "/usr/share/qt6/translations/$translation.qm" "$folder/translations/"
  done

  [ -z "${LEDCARD_SIGN_PKCS12:-}" ] || sign "$folder"/*.exe
  # The same modes and times whoever builds, whenever.
  find "$folder" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
  find "$folder" -exec touch -h -d "@$source_date" {} +
}

# The notices name the Debian versions of what they describe; a newer package needs its
# notice looked at again.
check_notices() {
  local notices=resources/windows/THIRD-PARTY-NOTICES.txt source version
  for source in qt6-base-dev libicu-dev g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev; do
    version="$(dpkg-query -W -f='${source:Package} ${source:Version}' "$source")"
    grep -qF "(Debian source package $version)" "$notices" || {
      echo "$notices does not name $version, which the packages now ship: check its notice" \
           "and the licence texts beside it, then name that version" >&2
      return 1
    }
  done
}

# Signs files in place with the certificate of LEDCARD_SIGN_PKCS12, dated by the commit, so that
# two builds of one commit sign alike.
sign() {  # file...
  local file password=()
  [ -z "${LEDCARD_SIGN_PASSWORD_FILE:-}" ] || password=(-readpass "$LEDCARD_SIGN_PASSWORD_FILE")
  for file in "$@"; do
    osslsigncode sign -pkcs12 "$LEDCARD_SIGN_PKCS12" "${password[@]}" -h sha256 \
      -n "ledcard $project_version" -time "$source_date" -in "$file" -out "$file.signed" \
      >/dev/null
    mv "$file.signed" "$file"
  done
}

# Entries in one order, with the commit's time and no owner or extra times, written in UTC.
make_zip() {  # stage-folder zip
  local stage=$1 zip=$2
  rm -f "$zip"
  (cd "$(dirname "$stage")" && find "$(basename "$stage")" | LC_ALL=C sort |
     TZ=UTC zip -q -9 -X -@ "$zip")
}

# The installer: the staged files, the note that tells the program it is installed, and the
# Start-menu shortcut (resources/windows/ledcard.wxs). One product code per version, derived
# from it, so that the same version always has the same one.
make_msi() {  # stage-folder msi [version]
  local stage=$1 msi=$2 version=${3:-$project_version} work=$build/msi
  rm -rf "$work"; mkdir -p "$work"
  # wixl takes the files' sources relative to the folder it runs in.
  cp resources/windows/ledcard.wxs "$build/resources/ledcard.ico" "$work/"
  crlf resources/windows/installed.txt >"$work/installed.txt"
  touch -d "@$source_date" "$work/installed.txt"
  local from_work
  from_work=$(realpath --relative-to="$work" "$stage")
  (cd "$work" && find "$from_work" -type f | LC_ALL=C sort |
     wixl-heat -p "$from_work/" --directory-ref INSTALLDIR --component-group ShippedFiles \
       --var var.Stage --win64 >files.wxs)
  local upgrade_code product_code
  upgrade_code=$(sed -n 's/.*UpgradeCode="\([^"]*\)".*/\1/p' resources/windows/ledcard.wxs)
  product_code=$(python3 -c 'import sys, uuid
print(str(uuid.uuid5(uuid.UUID(sys.argv[1]), "ledcard " + sys.argv[2])).upper())' \
                   "$upgrade_code" "$version")
  rm -f "$msi"
  (cd "$work" && wixl -a x64 -D Version="$version" -D ProductCode="$product_code" \
     -D Stage="$from_work" -D Win64=yes -D Note=installed.txt -D Icon=ledcard.ico \
     -o ledcard.msi ledcard.wxs files.wxs)
  mv "$work/ledcard.msi" "$msi"
  [ -z "${LEDCARD_SIGN_PKCS12:-}" ] || sign "$msi"
}

# The zip and the installer, from the programs of the last build.
package() {
  say "assembling the zip and the installer"
  local stage=$build/dist/$package_name
  rm -rf "$build/dist"; mkdir -p dist
  stage_files "$build/bin" "$stage"
  make_zip "$stage" "$repo/dist/$package_name.zip"
  make_msi "$stage" "$repo/dist/$package_name.msi"
  say "dist/$package_name.zip: $(du -k "dist/$package_name.zip" | cut -f1) KiB," \
      "dist/$package_name.msi: $(du -k "dist/$package_name.msi" | cut -f1) KiB," \
      "$(ls "$stage" | wc -l) entries at the top"
}

# Signing as a release would do it, with a certificate made for the check and thrown away:
# the signatures of an .exe and of the installer verify against it, and the signed program
# still runs. Copies are signed; the packages stay as they are.
check_signing() {
  say "signing with a throwaway certificate"
  local work=$build/signing
  rm -rf "$work"; mkdir -p "$work"
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=ledcard signing check" \
    -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
  openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -passout pass: \
    -out "$work/cert.p12"
  cp "$build/dist/$package_name/ledcardctl.exe" "dist/$package_name.msi" "$work/"
  if osslsigncode verify -CAfile "$work/cert.pem" -in "$work/ledcardctl.exe" >/dev/null 2>&1; then
    echo "an unsigned ledcardctl.exe verified" >&2; return 1
  fi
  LEDCARD_SIGN_PKCS12=$work/cert.p12 sign "$work/ledcardctl.exe" "$work/$package_name.msi"
  local file
  for file in "$work/ledcardctl.exe" "$work/$package_name.msi"; do
    osslsigncode verify -CAfile "$work/cert.pem" -in "$file" >"$file.verify" 2>&1 ||
      { cat "$file.verify"; echo "the signature of ${file##*/} does not verify" >&2; return 1; }
  done
  # Next to the DLLs, which the signed program loads as the unsigned one did.
  cp "$work/ledcardctl.exe" "$build/dist/$package_name/ledcardctl-signed.exe"
  local answer
  answer=$(WINEPREFIX=$build/wine WINEDEBUG=-all WINEPATH='' unshare_network \
             wine "$build/dist/$package_name/ledcardctl-signed.exe" --version </dev/null 2>&1 |
             tr -d '\r')
  rm "$build/dist/$package_name/ledcardctl-signed.exe"
  [ "$answer" = "ledcardctl $project_version" ] ||
    { echo "the signed ledcardctl.exe answered \"$answer\"" >&2; return 1; }
  echo "the signed ledcardctl.exe and installer verify; the signed program runs"
}

unshare_network() {
  local run=(unshare -n)
  [ "$(id -u)" -eq 0 ] || run=(unshare -r -n)
  "${run[@]}" "$@"
}

# A Simplified Chinese locale of the build's own: Wine starts no program from a folder named in
# Chinese under a Chinese locale that glibc does not have, and Debian generates none.
chinese_locale() {
  local locales=$build/locale
  if [ ! -d "$locales/zh_CN.UTF-8" ]; then
    mkdir -p "$locales"
    localedef -i zh_CN -f UTF-8 "$locales/zh_CN.UTF-8" >&2 || true
    [ -f "$locales/zh_CN.UTF-8/LC_CTYPE" ] ||
      { echo "localedef made no zh_CN.UTF-8" >&2; return 1; }
  fi
  echo "$locales"
}

# The zip as an operator gets it: unpacked into a folder named in Chinese in a fresh Wine
# prefix, with no DLL path of the build's, in a loopback-only namespace and a display of its
# own.
smoke_test_zip() {
  say "the zip in a fresh Wine prefix"
  local locales
  locales=$(chinese_locale)
  rm -rf "$build/wine-fresh"; mkdir -p "$build/wine-fresh"
  WINEPREFIX=$build/wine-fresh WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" WINEPATH='' CHINESE_LOCPATH=$locales \
    unshare_network xvfb-run -a -s "-screen 0 1280x1024x24" \
    scripts/windows-smoke.sh "dist/$package_name.zip" "$build/main-en-wine.png" \
      "$build/main-zh-hans-wine.png"
}

# The installer as an operator named 张三 on a Simplified Chinese Windows runs it, over an
# older version, in a fresh Wine prefix.
test_installer() {
  say "the installer in a fresh Wine prefix"
  local older=$build/ledcard-0.1-win64.msi locales
  locales=$(chinese_locale)
  make_msi "$build/dist/$package_name" "$older" 0.1
  rm -rf "$build/wine-install"; mkdir -p "$build/wine-install"
  WINEPREFIX=$build/wine-install WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" WINEPATH='' \
    unshare_network env LOCPATH="$locales" LC_ALL=zh_CN.UTF-8 USER=张三 LOGNAME=张三 \
    xvfb-run -a -s "-screen 0 1280x1024x24" \
    scripts/windows-install-test.sh "dist/$package_name.msi" "$older" "$project_version" \
      "$build/installed-zh-hans-wine.png"
}

# Two builds of one commit give the same programs and the same zip: the programs are built a
# second time in a folder of their own (without the tests) and packed again, and every file
# is compared with the first build's.
check_reproducible() {
  say "building the programs a second time, in build/win64-again"
  local again=$repo/build/win64-again
  rm -rf "$again"
  configure_project "$again" -DLEDCARD_TESTS=OFF
  cmake --build "$again" -j "$jobs" --target ledcard-config ledcardctl ledcard-sim >/dev/null
  local program differ=0
  for program in ledcard-config ledcardctl ledcard-sim; do
    cmp "$build/bin/$program.exe" "$again/bin/$program.exe" ||
      { echo "$program.exe differs between the two builds" >&2; differ=1; }
  done
  local build_number
  for build_number in 1 2; do
    stage_files "$([ $build_number = 1 ] && echo "$build" || echo "$again")/bin" \
      "$again/dist-$build_number/$package_name"
    make_zip "$again/dist-$build_number/$package_name" "$again/$package_name-$build_number.zip"
  done
  cmp "$again/$package_name-1.zip" "$again/$package_name-2.zip" ||
    { echo "the zip differs between the two builds" >&2; differ=1; }
  [ $differ -eq 0 ] && say "the second build gave the same three programs and the same zip"
  return $differ
}

main() {
  install_packages
  settle
  case "$what" in
    deps) deps ;;
    build) deps; build_project ;;
    test) test_project ;;
    package) package; check_signing; smoke_test_zip; test_installer ;;
    reproducible) check_reproducible ;;
    all) deps; build_project; test_project; package; check_signing; smoke_test_zip; test_installer
         say "done ($(elapsed))" ;;
    *) echo "usage: scripts/windows.sh [all|deps|build|test|package|reproducible]" >&2; return 2 ;;
  esac
}

main "$@"; exit
