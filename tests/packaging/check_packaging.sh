#!/usr/bin/env bash
# Checks what the game installs and packages, from a built tree, without network or root.
#   check_packaging.sh install|validate|deb BUILD_DIR APP_ID VERSION
# install:  `cmake --install` into a fresh prefix holds exactly the expected files;
# validate: the installed launcher entry and AppStream metadata pass their validators;
# deb:      CPack builds the Debian package, with the expected files and dependencies.
set -euo pipefail

mode=$1 build=$2 id=$3 version=$4
cmake=${CMAKE:-cmake}
cpack=${CPACK:-cpack}
sizes=(16 24 32 48 64 128 256)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Every file the game installs, relative to the prefix.
expected_files() {
  echo bin/kelmora
  echo "share/applications/$id.desktop"
  echo "share/metainfo/$id.metainfo.xml"
  echo "share/icons/hicolor/scalable/apps/$id.svg"
  for size in "${sizes[@]}"; do echo "share/icons/hicolor/${size}x${size}/apps/$id.png"; done
}

install_into() {
  "$cmake" --install "$build" --prefix "$1" >"$tmp/install.log" || { cat "$tmp/install.log"; fail "cmake --install"; }
}

case $mode in
install)
  prefix=$tmp/prefix
  install_into "$prefix"
  diff -u <(expected_files | sort) <(cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort) \
    || fail "installed files differ from the expected ones (- expected, + installed)"
  [[ -x $prefix/bin/kelmora ]] || fail "bin/kelmora is not executable"
  for size in "${sizes[@]}"; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
    file -b "$png" | grep -q "^PNG image data, $size x $size," || fail "$png is not a ${size}x${size} PNG"
  done
  desktop=$prefix/share/applications/$id.desktop
  for line in Exec=kelmora "Icon=$id" "Categories=Game;BlocksGame;"; do
    grep -qxF "$line" "$desktop" || fail "$desktop lacks $line"
  done
  ;;
validate)
  prefix=$tmp/prefix
  install_into "$prefix"
  desktop-file-validate "$prefix/share/applications/$id.desktop"
  metainfo=$prefix/share/metainfo/$id.metainfo.xml
  appstreamcli validate --no-net "$metainfo"
  grep -qF "<id>$id</id>" "$metainfo" || fail "metadata id is not $id"
  grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "metadata launchable"
  grep -qF "<release version=\"$version\"" "$metainfo" || fail "metadata has no release $version"
  ;;
deb)
  "$cpack" -G DEB -B "$tmp" --config "$build/CPackConfig.cmake" >"$tmp/cpack.log" 2>&1 \
    || { cat "$tmp/cpack.log"; fail "cpack"; }
  debs=("$tmp"/kelmora_"$version"_*.deb)
  [[ -f ${debs[0]} ]] || { cat "$tmp/cpack.log"; fail "no kelmora_${version}_*.deb"; }
  deb=${debs[0]}
  diff -u <(expected_files | sed 's|^|usr/|' | sort) \
    <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' | sort) \
    || fail "packaged files differ from the expected ones (- expected, + packaged)"
  [[ $(dpkg-deb -f "$deb" Package) == kelmora ]] || fail "package name"
  [[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "package version"
  [[ $(dpkg-deb -f "$deb" Section) == games ]] || fail "package section"
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  # The package names alone, one a line, without their version constraints.
  names=$(sed 's/ ([^)]*)//g; s/, */\n/g' <<<"$depends")
  # Computed from the executable's libraries, and the two that nothing links.
  for package in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6 fonts-liberation qt6-qpa-plugins; do
    grep -qxF "$package" <<<"$names" || fail "Depends lacks $package"
  done
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac
echo "packaging $mode: ok"
