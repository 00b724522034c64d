# Shared by scripts/sample.sh and scripts/doc_examples.sh (sourced, from the
# checkout's top folder): the programs built as the kit builds them, and the
# sample product laid out with them, so that the documentation's examples
# are the packager's first run.

# Release builds as the kit makes them, so that the sample's disks carry the
# programs a packager gets (their sizes decide what fits on DISK1), in
# folders of their own so that the test command's build/native and
# build/win32 keep their settings.
sample_native=build/sample-native
sample_win32=build/sample-win32

build_sample_programs() {
  local jobs dir
  jobs=$(nproc)
  mkdir -p build
  cmake -S . -B "$sample_native" -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXE_LINKER_FLAGS=-s \
    >"$sample_native.configure.log" 2>&1 || { cat "$sample_native.configure.log"; return 1; }
  cmake --build "$sample_native" -j "$jobs" --target diskloom compress szexpand diskimage diskcheck sample_assets \
    >"$sample_native.build.log" 2>&1 || { cat "$sample_native.build.log"; return 1; }
  cmake -S . -B "$sample_win32" -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-i686.cmake" \
    >"$sample_win32.configure.log" 2>&1 || { cat "$sample_win32.configure.log"; return 1; }
  cmake --build "$sample_win32" -j "$jobs" --target launcher engine sample_control \
    >"$sample_win32.build.log" 2>&1 || { cat "$sample_win32.build.log"; return 1; }
}

lay_out_sample() {  # lay_out_sample DIR: a fresh copy of the sample, the kit beside it
  rm -rf "$1"
  mkdir -p "$(dirname "$1")"
  cp -R examples/sample "$1"
  "$sample_native/bin/sample_assets" "$1"
  # The builder and the compressor beside the product tree; the real
  # launcher and engine from the Windows build in the install library, and
  # the sample's own library in its tree.
  cp "$sample_native/bin/diskloom" "$sample_native/bin/compress" "$1/"
  cp "$sample_win32/bin/launcher.exe" "$sample_win32/bin/_install.ovr" "$1/setup/"
  cp "$sample_win32/bin/VLKCTL.OCX" "$1/root/"
}
