#!/usr/bin/env bash
# Makes the Debian package of the build in a temporary folder and checks it: dependencies
# computed from the binaries (Qt among them) and the codec module (LibRaw, librsvg), the fonts
# libwmf needs, and the installed files under /usr.
#   package_test.sh BUILD_FOLDER
set -euo pipefail
build=$(realpath "$1")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() {
  echo "package: $*" >&2
  exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$out/cpack.log")"
deb=$(echo "$out"/mendora_*_amd64.deb)
[[ -f $deb ]] || fail "no package was made"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for package in libqt6widgets6 libc6 libjpeg62-turbo libraw20 librsvg2-2 liblcms2-2 libxcb1 \
    fonts-urw-base35; do
  [[ $depends =~ (^|, )$package( |,|$) ]] || fail "$package is not among the dependencies"
done
files=$(dpkg-deb -c "$deb")
for file in usr/bin/mendora usr/bin/mendora-cli usr/lib/mendora/mendora-codecs.so \
  usr/share/mendora/OrbelleRes_eng.dll \
  usr/share/mendora/mendora.html usr/share/applications/org.mendora.Mendora.desktop \
  usr/share/metainfo/org.mendora.Mendora.metainfo.xml usr/share/man/man1/mendora.1; do
  grep -q " \./$file\$" <<<"$files" || fail "$file is not in the package"
done
