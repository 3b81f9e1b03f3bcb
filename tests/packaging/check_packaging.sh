#!/usr/bin/env bash
# Checks what the game installs and packages, from a built tree, without network or root.
#   check_packaging.sh install|validate|deb|release BUILD_DIR APP_ID VERSION ICON_SIZE...
# install:  `cmake --install` into a fresh prefix holds exactly the expected files;
# validate: the installed launcher entry, AppStream metadata and manual page pass their checks;
# deb:      CPack builds the Debian package, with the expected files and dependencies, that
#           lintian passes and whose binary hardening-check confirms as hardened;
# release:  configures (once) and builds BUILD_DIR as the package is built, in Release, with every
#           compiler warning an error (the test tree is built in another configuration).
set -euo pipefail

mode=$1 build=$2 id=$3 version=$4
shift 4
sizes=("$@")
cmake=${CMAKE:-cmake}
cpack=${CPACK:-cpack}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Every file the game installs into a prefix, relative to it.
shared_files() {
  echo "share/applications/$id.desktop"
  echo share/man/man6/kelmora.6.gz
  echo "share/metainfo/$id.metainfo.xml"
  echo "share/icons/hicolor/scalable/apps/$id.svg"
  for size in "${sizes[@]}"; do echo "share/icons/hicolor/${size}x${size}/apps/$id.png"; done
}
expected_files() {
  echo bin/kelmora
  shared_files
}
# And into the package, relative to /usr: the binary where Debian puts games, and the
# package's own documents.
packaged_files() {
  echo games/kelmora
  shared_files
  echo share/doc/kelmora/copyright
  echo share/doc/kelmora/changelog.gz
}

install_into() {
  "$cmake" --install "$build" --prefix "$1" >"$tmp/install.log" || { cat "$tmp/install.log"; fail "cmake --install"; }
}

case $mode in
release)
  # GCC 12 at -O3 warns falsely (-Wrestrict) inside its own char_traits.h on a string literal +
  # std::string: only this configuration would show a slip back to that form.
  source=$(cd "$(dirname "$0")/../.." && pwd)
  "$cmake" -S "$source" -B "$build" -G "${GENERATOR:-Ninja}" -DCMAKE_BUILD_TYPE=Release \
    -DKELMORA_WARNINGS_AS_ERRORS=ON -DKELMORA_SANITIZED_TESTS=OFF >"$tmp/configure.log" 2>&1 \
    || { cat "$tmp/configure.log"; fail "configuring the Release tree"; }
  "$cmake" --build "$build" --parallel "$(nproc)" >"$tmp/build.log" 2>&1 || { cat "$tmp/build.log"; fail "building the Release tree"; }
  # -Werror turns the compiler's warnings into errors; the linker's would still pass.
  if grep -i 'warning' "$tmp/build.log"; then fail "the Release build warns"; fi
  ;;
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
  appstreamcli validate --pedantic --no-net "$metainfo"
  grep -qF "<id>$id</id>" "$metainfo" || fail "metadata id is not $id"
  grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "metadata launchable"
  grep -qF "<release version=\"$version\"" "$metainfo" || fail "metadata has no release $version"
  grep -qF "<project_license>GPL-3.0-or-later</project_license>" "$metainfo" || fail "metadata licence"
  grep -qF '<content_rating type="oars-' "$metainfo" || fail "metadata has no content rating"
  # The manual page renders without a warning, and names the version and what it must.
  page=$prefix/share/man/man6/kelmora.6.gz
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null | grep -v '^running with root privileges' || true)
  [[ -z $warnings ]] || fail "man warns about $page: $warnings"
  text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
  for heading in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS "EXIT STATUS" FILES; do
    grep -qx "$heading" <<<"$text" || fail "the manual page has no $heading section"
  done
  grep -qF "Kelmora $version" <<<"$text" || fail "the manual page does not name version $version"
  for option in --help --version; do grep -qF -- "$option" <<<"$text" || fail "the manual page lacks $option"; done
  ;;
deb)
  "$cpack" -G DEB -B "$tmp" --config "$build/CPackConfig.cmake" >"$tmp/cpack.log" 2>&1 \
    || { cat "$tmp/cpack.log"; fail "cpack"; }
  debs=("$tmp"/kelmora_"$version"_*.deb)
  [[ -f ${debs[0]} ]] || { cat "$tmp/cpack.log"; fail "no kelmora_${version}_*.deb"; }
  deb=${debs[0]}
  diff -u <(packaged_files | sed 's|^|usr/|' | sort) \
    <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' | sort) \
    || fail "packaged files differ from the expected ones (- expected, + packaged)"
  [[ $(dpkg-deb -f "$deb" Package) == kelmora ]] || fail "package name"
  [[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "package version"
  [[ $(dpkg-deb -f "$deb" Section) == games ]] || fail "package section"
  [[ $(dpkg-deb -f "$deb" Recommends) == qt6-wayland ]] || fail "package recommends"
  # The default maintainer passes lintian; a builder sets KELMORA_PACKAGE_MAINTAINER to their own.
  [[ $(dpkg-deb -f "$deb" Maintainer) == *"<"*@*">" ]] || fail "package maintainer"
  # No description line over 80 columns.
  if dpkg-deb -f "$deb" Description | awk 'length > 80 { exit 1 }'; then :; else fail "a description line is over 80 columns"; fi
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  # The package names alone, one a line, without their version constraints.
  names=$(sed 's/ ([^)]*)//g; s/, */\n/g' <<<"$depends")
  # Computed from the executable's libraries (SDL named as well), and the two that nothing links.
  for package in libqt6widgets6 libqt6gui6 libqt6core6 libsdl2-2.0-0 libstdc++6 libc6 fonts-liberation qt6-qpa-plugins; do
    grep -qxF "$package" <<<"$names" || fail "Depends lacks $package"
  done
  # Debian's own checks: every error and warning of lintian fails. (It says so when run as root.)
  if ! report=$(lintian --fail-on error,warning --info "$deb" 2>&1); then
    echo "$report"
    fail "lintian reports errors or warnings"
  fi
  # The packaged binary is built as Debian builds its own. Control-flow protection is not
  # asked for: Debian 12's C start files lack the CET property, so no program linked there has it.
  root=$tmp/root
  dpkg-deb -x "$deb" "$root"
  hardened=$(hardening-check --nocfprotection "$root/usr/games/kelmora") || { echo "$hardened"; fail "hardening-check"; }
  echo "$hardened"
  for feature in "Fortify Source functions: yes" "Stack protected: yes" "Read-only relocations: yes" \
                 "Immediate binding: yes" "Position Independent Executable: yes"; do
    grep -qF "$feature" <<<"$hardened" || fail "hardening-check lacks $feature"
  done
  # Both documents Debian asks for, and the licence in the copyright file.
  zcat "$root/usr/share/doc/kelmora/changelog.gz" | head -1 | grep -q "^kelmora ($version) " \
    || fail "the changelog does not start with version $version"
  grep -q '^License: GPL-3+$' "$root/usr/share/doc/kelmora/copyright" || fail "copyright licence"
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac
echo "packaging $mode: ok"
