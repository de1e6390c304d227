#!/usr/bin/env bash
# Makes the preview video Assets/Videos/appPreviewVideo.mp4 from the game's own headless
# frames: the main menu, the options with the rules, and the account form, played on the
# manual clock and shot every frame step, then encoded with ffmpeg. Run it when the screens
# change; the build does not.
#   tools/make_preview_video.sh [build dir] [resources dir]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$top/build/asan"}
resources=${2:-"$top/resources"}
game="$build/wendrake"
command -v ffmpeg >/dev/null || { echo "make_preview_video: ffmpeg is needed (apt-get install ffmpeg)" >&2; exit 1; }
[ -x "$game" ] || { echo "make_preview_video: build the game first ($game)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
step=100  # ms of game time between frames: 10 frames a second
n=0
shots() {  # shots SECONDS: a frame every step for that long
  local count=$(( $1 * 1000 / step ))
  for _ in $(seq "$count"); do
    printf 'wait %d\nshot frame%04d.png\n' "$step" "$n"
    n=$((n + 1))
  done
}
{
  printf 'wait 1200\n'
  shots 2
  printf 'tap 100 1035\n'          # OPTIONS
  shots 2
  printf 'drag 400 900 400 500 600\n'
  shots 1
  printf 'drag 400 500 400 900 600\n'
  shots 1
  printf 'tap 400 555\n'           # the rules row
  shots 3
  printf 'drag 400 1000 400 400 800\n'
  shots 2
  printf 'key back\n'
  shots 1
  printf 'key back\n'
  shots 1
  printf 'tap 300 1135\n'          # SETUP: the account form
  shots 2
  printf 'tap 400 231\ntype newplayer\n'
  shots 2
} > "$work/script.txt"

# No backend: the account form is shown, not sent.
WD_RESOURCE_DIR="$resources" XDG_DATA_HOME="$work/data" \
  "$game" --headless --script "$work/script.txt" --out "$work" --profile preview --set parseServerURL=http://127.0.0.1:9/parse \
  >/dev/null 2>&1
mkdir -p "$resources/Assets/Videos"
ffmpeg -loglevel error -y -framerate $((1000 / step)) -i "$work/frame%04d.png" \
  -vf "scale=400:600" -c:v libx264 -pix_fmt yuv420p -movflags +faststart \
  "$resources/Assets/Videos/appPreviewVideo.mp4"
echo "make_preview_video: wrote $resources/Assets/Videos/appPreviewVideo.mp4 ($n frames)"
