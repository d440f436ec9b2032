#!/usr/bin/env bash
# Makes the README's pictures of what the operator sees from the screenshots
# of the Wine end-to-end run under a Brazilian Windows (pt-BR): each cropped
# to its window and reduced to a small palette PNG in docs/.
#   tools/windows/e2e-wine.sh                 # first: the run that takes them
#   tools/windows/docs-screenshots.sh [SCREENSHOTS]
# SCREENSHOTS: that run's folder (default: WINDOWS_BUILD/e2e-wine/pt_BR/screenshots
# of the build the machine's Wine runs, as e2e-wine.sh chooses it).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
. "$here/wine-env.sh"

if [ $# -ge 1 ]; then
    shots=$1
else
    wine_choose >/dev/null
    shots="$source_dir/build/$WINE_PRESET/e2e-wine/pt_BR/screenshots"
fi
docs="$source_dir/docs"
mkdir -p "$docs"

# e2e screenshot -> picture in docs/
while read -r shot picture; do
    if [ -f "$shots/$shot.window.png" ]; then
        source_file="$shots/$shot.window.png"
    elif [ -f "$shots/$shot.png" ]; then
        # A window alone on the black screen of the X server: cut to it.
        source_file="$shots/$shot.png"
    else
        echo "docs-screenshots: no $shot in $shots (run tools/windows/e2e-wine.sh first)" >&2
        exit 1
    fi
    convert "$source_file" -trim +repage -strip -colors 32 "PNG8:$docs/$picture.png"
    echo "$docs/$picture.png: $(identify -format '%wx%h' "$docs/$picture.png"), $(stat -c %s "$docs/$picture.png") bytes"
done <<'PICTURES'
01-run-once-warning run-once-warning
02-progress-partial progress-window
03-startup-question startup-question
04-final-message final-message
10-error-box error-box
00-continue-question resume-question
08-way-back-question way-back-question
PICTURES
