# shellcheck shell=bash
# Sourced by the scripts that show the real Windows programs under Wine (run_sample.sh --wine,
# screenshots.sh). wine_setup WORK makes a fresh 64-bit prefix in WORK/wine and picks the width
# this machine runs: the product's 32-bit build where it runs 32-bit Windows programs (in the
# 64-bit prefix, under WOW64), the 64-bit build of the same sources otherwise; it sets wine_preset.
# wine_build_programs builds the two programs of that preset, without the tests, and sets
# wine_build (the build folder). wine_run starts a program with the loader of its width,
# wine64_loader runs Wine's own tools in the prefix.
# Debian's wine and wineboot scripts take the 32-bit loader whenever wine32 is installed, also
# where the kernel cannot execute it, so the 64-bit loader is called directly.

wine_repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

wine64_loader() { WINELOADER=/usr/lib/wine/wine64 /usr/lib/wine/wine64 "$@"; }

wine_setup() {
  local work=$1
  export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  WINEARCH=win64 wine64_loader wineboot --init >/dev/null 2>&1
  # Debian's Wine does not look in fonts-wine's folder; in the prefix's font folder it finds them,
  # and the windows get their Tahoma.
  cp /usr/share/wine/fonts/{marlett,tahoma,tahomabd}.ttf "$WINEPREFIX/drive_c/windows/Fonts/" \
    2>/dev/null || true
  if bash "$wine_repo/tools/probe_wine32.sh" "$work" >/dev/null; then
    wine_preset=windows
    wine_loader=(wine)
  else
    wine_preset=windows64
    wine_loader=(wine64_loader)
  fi
}

wine_build_programs() {
  wine_build="$wine_repo/build/$wine_preset-programs"
  cmake --preset "$wine_preset" -B "$wine_build" -DQND_BUILD_TESTS=OFF >/dev/null
  cmake --build "$wine_build" --target QNDUpdater QNDUpdaterP2 >/dev/null
}

wine_run() { "${wine_loader[@]}" "$@"; }
