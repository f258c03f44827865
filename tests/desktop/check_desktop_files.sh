#!/usr/bin/env bash
# The desktop entry, AppStream data and icon: valid, and installed where the desktop looks.
#   check_desktop_files.sh validate SOURCE_DIR
#   check_desktop_files.sh install BUILD_DIR
set -u
id=org.talvoro.Talvoro
fail=0
problem() { echo "FAIL: $*"; fail=1; }

case "$1" in
validate)
    dir="$2/data/desktop"
    # Hints are advice; errors and warnings are faults.
    out=$(desktop-file-validate "$dir/$id.desktop" 2>&1) || problem "desktop-file-validate: $out"
    if grep -E ': (error|warning):' <<<"$out"; then problem "desktop entry"; fi
    appstreamcli validate --no-net "$dir/$id.metainfo.xml" || problem "metainfo"
    for key in 'Name=Talvoro' 'Name\[ja\]=' 'Comment=' 'Comment\[ja\]=' 'Exec=talvoro' "Icon=$id"; do
        grep -q "^$key" "$dir/$id.desktop" || problem "no $key"
    done
    categories=$(sed -n 's/^Categories=//p' "$dir/$id.desktop")
    for c in Accessibility Network News; do
        [[ ";$categories" == *";$c;"* ]] || problem "category $c missing"
    done
    # The icon is an SVG document.
    grep -q '<svg' "$dir/$id.svg" || problem "icon is no SVG"
    ;;
install)
    prefix=$(mktemp -d)
    trap 'rm -rf "$prefix"' EXIT
    cmake --install "$2" --prefix "$prefix" >/dev/null || problem "cmake --install"
    for f in "bin/talvoro" "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
        "share/icons/hicolor/scalable/apps/$id.svg" "share/talvoro/help.txt"; do
        [ -s "$prefix/$f" ] || problem "not installed: $f"
    done
    [ -x "$prefix/bin/talvoro" ] || problem "talvoro not executable"
    [ ! -e "$prefix/share/talvoro/desktop" ] || problem "desktop files among the data files"
    # The installed entry names the installed program and icon.
    exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$prefix/share/applications/$id.desktop")
    [ -x "$prefix/bin/$exec_name" ] || problem "Exec=$exec_name is not the installed program"
    ;;
*)
    echo "usage: $0 validate SOURCE_DIR | install BUILD_DIR"
    exit 2
    ;;
esac
exit $fail
