#!/usr/bin/env bash
# The main job on a generated sample installation: builds the programs, generates a release-8
# installation with its registry export, and runs an updater on it.
#   run_sample.sh [--wine] [QNDUpdaterP2|QNDUpdater]     (default QNDUpdaterP2)
# Without --wine: the Linux programs (installing only what they need) on build/sample. With
# --wine: the real Windows program under Wine on build/sample-wine, 32-bit where this machine runs
# 32-bit Windows programs, the 64-bit build of the same sources otherwise.
# With a display the window opens for you: confirm, press "Weiter". Without one the program runs on
# a virtual display (Xvfb) and the keys are pressed for you, as a user would press them.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
wine=0
work="" xvfb=""
cleanup() {
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  if [ -n "$work" ]; then
    /usr/lib/wine/wineserver64 -k 2>/dev/null || true
    rm -rf "$work"
  fi
}
trap cleanup EXIT
if [ "${1:-}" = --wine ]; then wine=1; shift; fi
program=${1:-QNDUpdaterP2}
case "$program" in
  QNDUpdaterP2 | QNDUpdater) ;;
  *) echo "usage: $0 [--wine] [QNDUpdaterP2|QNDUpdater]" >&2; exit 2 ;;
esac

if [ "$wine" -eq 0 ]; then
  bash tools/install_dependencies.sh programs
  # The programs only: their tests, and what the tests need, are the test command's.
  build=build/linux-programs
  cmake --preset linux -B "$build" -DQND_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target QNDUpdater QNDUpdaterP2
  sample=$root/build/sample
  bash tools/make_sample_installation.sh "$sample"
  export QND_REGISTRY_FILE="$sample/registry.reg"
  case "$program" in
    QNDUpdaterP2) command=("$build/dir_updater/QNDUpdaterP2" "$sample/Programme/Quendra") ;;
    QNDUpdater) command=("$build/local_updater/QNDUpdater") ;;
  esac
else
  bash tools/install_dependencies.sh windows
  work=$(mktemp -d /tmp/qnd-sample-wine.XXXXXX)
  # shellcheck source=tools/wine_programs.sh
  source tools/wine_programs.sh
  wine_setup "$work"
  wine_build_programs
  echo "the $wine_preset build of the programs under Wine"
  sample=$root/build/sample-wine
  bash tools/make_sample_installation.sh --wine "$sample"
  case "$program" in
    QNDUpdaterP2)
      target="Z:${sample//\//\\}\\Programme\\Quendra"
      command=(wine_run "$wine_build/dir_updater/QNDUpdaterP2.exe" "$target") ;;
    QNDUpdater)
      # The installer registers in the 64-bit view of the registry.
      wine64_loader regedit /S "$sample/registry.reg" >/dev/null 2>&1
      command=(wine_run "$wine_build/local_updater/QNDUpdater.exe") ;;
  esac
fi

# QNDUpdaterP2 first asks whether to go on ("&Ja" is the default), then waits for "Weiter". The
# titles are regular expressions; "." does not match the UTF-8 "ä" of "Bestätigen".
case "$program" in
  QNDUpdaterP2) windows=("^Best" "^Quendra Updater\$") labels=("Bestätigen" "Quendra Updater") ;;
  QNDUpdater) windows=("^Quendra-Updater\$") labels=("Quendra-Updater") ;;
esac

status=0
if [ -n "${DISPLAY:-}" ]; then
  "${command[@]}" || status=$?
else
  display=:$((90 + RANDOM % 100))
  Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  export DISPLAY=$display
  "${command[@]}" &
  pid=$!
  for index in "${!windows[@]}"; do
    window=${windows[$index]}
    id=""
    for _ in $(seq 150); do
      id=$(xdotool search --onlyvisible --name "$window" 2>/dev/null | head -n 1) && [ -n "$id" ] && break
      sleep 0.2
    done
    echo "pressing Enter in \"${labels[$index]}\""
    # Without a window manager the newest window has the keyboard focus already.
    [ -z "$id" ] || xdotool windowfocus --sync "$id" 2>/dev/null || true
    sleep 0.5
    xdotool key Return || true
  done
  wait "$pid" || status=$?
fi

echo
echo "$program ended with exit code $status"
echo "Backups:       $(cd "$sample/Daten/Quendra" && find . -name 'QND_Bkp_*' | sort | tr '\n' ' ')"
echo "Result file:   $(find "$sample/ProgramData" -name QND_6_7_8_Update.ini)"
[ "$program" = QNDUpdaterP2 ] && echo "Installation:  $(ls -A "$sample/Programme/Quendra" | tr '\n' ' ')"
exit "$status"
