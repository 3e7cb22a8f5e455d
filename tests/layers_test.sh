#!/usr/bin/env bash
# Every include of the project's own headers names its folder, and a layer
# includes only itself and the layers below it:
#   conversion <- sky, plot <- eclipse <- night <- cli, window, web
# Usage: layers_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"

declare -A below=(
  [conversion]="conversion"
  [sky]="conversion sky"
  [plot]="conversion plot"
  [eclipse]="conversion sky plot eclipse"
  [night]="conversion sky plot eclipse night"
  [cli]="conversion sky plot eclipse night cli"
  [window]="conversion sky plot eclipse night window"
  [web]="conversion sky plot eclipse night web"
)
faults=0
for layer in "${!below[@]}"; do
  while IFS=: read -r file line include; do
    include=${include#*\"}
    include=${include%%\"*}
    folder=${include%%/*}
    if [[ $include != */* ]]; then
      echo "$file:$line: \"$include\" does not name its folder"
      faults=$((faults + 1))
    elif [[ " ${below[$layer]} " != *" $folder "* ]]; then
      echo "$file:$line: $layer includes \"$include\", from a layer above or beside it"
      faults=$((faults + 1))
    fi
  done < <(grep -Hn '^#include "' "$layer"/*.cpp "$layer"/*.hpp 2>/dev/null |
           grep -v -E '\.(moc|xpm)"' || true)
done
if ((faults > 0)); then
  echo "$faults includes break the layers"
  exit 1
fi
echo "every include names its folder and runs downward"
