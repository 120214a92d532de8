#!/usr/bin/env bash
# Installs the build into a fresh prefix and uses it from there as a desktop would: every file
# in its place, the desktop entry and the AppStream metadata pass their validators, the
# installed mendora-cli reads a picture and, through its codec module in lib/mendora, a
# metafile, and the installed mendora finds its cursors in share/mendora (nothing lies beside
# it) and paints the picture.
#   install_test.sh BUILD_FOLDER PICTURE
set -euo pipefail
build=$1
picture=$(realpath "$2")
prefix=$(mktemp -d)
pid=
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null || true
  rm -rf "$prefix"
}
trap cleanup EXIT
fail() {
  echo "install: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"

id=org.mendora.Mendora
for file in bin/mendora bin/mendora-cli lib/mendora/mendora-codecs.so \
  share/mendora/OrbelleRes_eng.dll \
  share/mendora/mendora.html share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
  share/icons/hicolor/scalable/apps/$id.svg share/man/man1/mendora.1 \
  share/man/man1/mendora-cli.1; do
  [[ -s $prefix/$file ]] || fail "$file is not installed"
done
for size in 16 22 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [[ $(identify -format '%wx%h' "$icon") == "${size}x${size}" ]] || fail "no $size icon"
done

desktop=$prefix/share/applications/$id.desktop
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
grep -qx 'Exec=mendora %F' "$desktop" || fail "the desktop entry does not pass files"
grep -q '^MimeType=.*image/x-dcraw;' "$desktop" || fail "camera raw is not among the types"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" ||
  fail "the AppStream metadata is not valid"

[[ $("$prefix/bin/mendora-cli" info "$picture") =~ ^[0-9]+x[0-9]+x[0-9]+b ]] ||
  fail "the installed mendora-cli does not read $picture"
metafile=$(dirname "$0")/../core/fixtures/shapes.wmf
[[ $("$prefix/bin/mendora-cli" info "$metafile") =~ ^96x64x24b ]] ||
  fail "the installed mendora-cli does not find its codec module"

# With no screen: Qt's offscreen platform. The first paint comes only after the view has
# loaded its cursors; without them the program ends with a message.
log=$prefix/mendora.log
MENDORA_REPORT_FIRST_PAINT=1 QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=$prefix/config \
  "$prefix/bin/mendora" "$picture" 2>"$log" &
pid=$!
for _ in {1..150}; do
  grep -q 'mendora: first paint' "$log" && exit 0
  kill -0 "$pid" 2>/dev/null || fail "the installed mendora ended: $(cat "$log")"
  sleep 0.2
done
fail "the installed mendora did not paint within 30 s: $(cat "$log")"
