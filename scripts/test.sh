#!/usr/bin/env bash
# The one test command: installs what is missing, builds the native, the
# sanitizer and the Windows configuration, and runs every test of each (the
# Windows ones under Wine, inside a virtual X display), then the kit, the
# documentation's examples and the fuzz targets. Exits non-zero when
# anything failed.
#
#   scripts/test.sh [STAGE...]    STAGE: native, sanitizer, win32, kit, docs, fuzz
#
# Without a stage it runs them all; with stages, only those, in the order
# given.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

all_stages=(native sanitizer win32 kit docs fuzz)
stages=("$@")
[ ${#stages[@]} -eq 0 ] && stages=("${all_stages[@]}")
for s in "${stages[@]}"; do
  case " ${all_stages[*]} " in
    *" $s "*) ;;
    *) echo "test: unknown stage '$s' (stages: ${all_stages[*]})" >&2; exit 2 ;;
  esac
done

# Installs only what is missing: with everything in place it changes nothing.
bash scripts/install-deps.sh </dev/null || { echo "test: could not install the packages the tests need" >&2; exit 1; }

# Wine's menu builder turns every shortcut an install makes into a desktop
# menu entry in the user's home; the tests' entries belong to the build.
export XDG_DATA_HOME="$root/build/xdg/data" XDG_CONFIG_HOME="$root/build/xdg/config"

failed=()
stage() {  # stage NAME COMMAND...
  local name=$1; shift
  echo "=== $name"
  if "$@"; then echo "=== $name: passed"; else echo "=== $name: FAILED"; failed+=("$name"); fi
}

configure_and_build() {  # configure_and_build DIR CMAKE-ARGS...
  local dir=$1; shift
  cmake -S . -B "$dir" -DDISKLOOM_WERROR=ON "$@" >"$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" -j "$jobs"
}

run_native() {
  configure_and_build build/native &&
    ctest --test-dir build/native --output-on-failure -j "$jobs" </dev/null
}

run_sanitizer() {
  configure_and_build build/asan -DDISKLOOM_SANITIZE=ON &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --test-dir build/asan --output-on-failure -j "$jobs" </dev/null
}

run_win32() {
  configure_and_build build/win32 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" || return 1
  export WINEPREFIX="$root/build/win32/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  local win98="$root/build/win32/wineprefix98"
  # Make the prefixes once, before tests run side by side: the default one
  # and the one that presents itself as Windows 98.
  wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w
  if [ ! -f "$win98/.windows-98" ]; then
    WINEPREFIX=$win98 wineboot -i </dev/null >/dev/null 2>&1 &&
      WINEPREFIX=$win98 winecfg -v win98 </dev/null >/dev/null 2>&1 &&
      WINEPREFIX=$win98 wineserver -w && touch "$win98/.windows-98"
  fi
  # Each prefix gets a virtual display of its own, one after the other (two
  # prefixes in one display take the foreground from each other): the
  # Windows 98 runs (label win98) in the second. Inside each, the Wine server
  # and its helper processes start up front with their output going nowhere:
  # started by the first test, they would keep that test's output open, and
  # CTest would wait on them.
  local in_display='
    WINEPREFIX=$1 wineserver -p </dev/null >/dev/null 2>&1
    WINEPREFIX=$1 wineboot </dev/null >/dev/null 2>&1
    shift
    ctest --test-dir build/win32 --output-on-failure "$@" </dev/null
    status=$?
    wineserver -k >/dev/null 2>&1
    exit $status'
  local status=0
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c "$in_display" wine-tests \
    "$WINEPREFIX" -j "$jobs" -LE win98 || status=1
  WINEPREFIX=$win98 xvfb-run -a -s "-screen 0 1024x768x24" bash -c "$in_display" \
    wine98-tests "$win98" -j "$jobs" -L win98 || status=1
  return $status
}

run_kit() {
  # One time stamp for both kit builds, so that they can be compared.
  local epoch
  epoch=$(git log -1 --format=%ct 2>/dev/null || date +%s)
  SOURCE_DATE_EPOCH=$epoch bash scripts/kit.sh build/kit/out >build/kit.log 2>&1 ||
    { cat build/kit.log; return 1; }
  timeout 1200 xvfb-run -a -s "-screen 0 1024x768x24" bash tests/kit/kit_test.sh build/kit/out build/kit/test &&
    SOURCE_DATE_EPOCH=$epoch bash tests/kit/same_bytes_test.sh build/kit/out build/kit/same-bytes
}

# The documentation's example outputs against what the programs print now.
run_docs() {
  bash scripts/doc_examples.sh --check
}

run_fuzz() {
  bash compress/fuzz/run.sh && bash installer/fuzz/run.sh
}

mkdir -p build
for s in "${stages[@]}"; do
  stage "$s" "run_$s"
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "test: failed: ${failed[*]}"
  exit 1
fi
echo "test: every stage passed"
