#!/bin/sh
# Fails when a layer includes one above it: platform includes nothing of the
# engine or the app, the engine nothing of the app. Usage: check_includes.sh SRC_DIR
src="$1"
status=0
check() {
    layer="$1"
    shift
    for above in "$@"; do
        hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]$above/" "$src/$layer")
        if [ -n "$hits" ]; then
            echo "$layer includes $above:"
            echo "$hits"
            status=1
        fi
    done
}
[ -d "$src/platform" ] && [ -d "$src/engine" ] && [ -d "$src/app" ] || { echo "no layers under $src"; exit 2; }
check platform engine app
check engine app
exit $status
