#!/usr/bin/env bash
# Installs the build into an empty root (DESTDIR) and checks the layout: the program with html/
# beside it, the launcher pointing at the installed places, the content, the configuration, the
# desktop entry, icons at every size, metainfo and manual pages that their validators accept.
# Usage: install_layout.sh <build> <source> <bindir> <libexecdir> <datadir> <sysconfdir> <mandir> <docdir>
set -euo pipefail
build="$1" source="$2" bindir="$3" libexecdir="$4" datadir="$5" sysconfdir="$6" mandir="$7" docdir="$8"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

DESTDIR="$root" cmake --install "$build" >"$root.log" 2>&1 || { cat "$root.log" >&2; rm -f "$root.log"; exit 1; }
rm -f "$root.log"
app=ru.ortex.MultiplexerLesson

for program in "$bindir/ortex" "$bindir/ortex-results" "$bindir/ortex-teacher" "$libexecdir/ortex/ortex"; do
  [ -x "$root$program" ] || fail "$program is not an installed program"
done
"$root$bindir/ortex-results" --version | grep -q '^ortex-results ' || fail "the installed ortex-results does not run"

# The program reads html/ beside itself; the launcher copies HTML/ and Рисунки/ from the data dir.
diff -r "$source/content/html" "$root$libexecdir/ortex/html" || fail "html/ beside the program differs"
diff -r "$source/content/HTML" "$root$datadir/ortex/HTML" || fail "HTML/ differs"
diff -r "$source/content/Рисунки" "$root$datadir/ortex/Рисунки" || fail "Рисунки/ differs"
launcher="$root$bindir/ortex"
grep -qxF "program='$libexecdir/ortex/ortex'" "$launcher" || fail "the launcher does not start the installed program"
grep -qxF "content='$datadir/ortex'" "$launcher" || fail "the launcher does not copy the installed content"
grep -qxF "config='$sysconfdir/ortex/launcher.conf'" "$launcher" || fail "the launcher reads another configuration"
[ -f "$root$sysconfdir/ortex/launcher.conf" ] || fail "no launcher.conf"
head -n1 "$launcher" | grep -qx '#!/bin/sh' || fail "the launcher is not a POSIX shell script"
sh -n "$launcher" || fail "the launcher does not parse"

desktop="$root$datadir/applications/$app.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the desktop entry"
exec_command="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")"
[ -x "$root$bindir/$exec_command" ] || fail "the desktop entry starts «$exec_command», which is not installed"
grep -qx "Icon=$app" "$desktop" || fail "the desktop entry names another icon"
grep -q '^Name=Ортекс' "$desktop" && grep -q '^Comment=Лабораторно' "$desktop" || fail "no Russian Name and Comment"
teacher_desktop="$root$datadir/applications/ru.ortex.Results.desktop"
desktop-file-validate "$teacher_desktop" || fail "desktop-file-validate refuses the teacher's desktop entry"
grep -q '^Exec=ortex-teacher' "$teacher_desktop" || fail "the teacher's entry starts another program"

for size in 16 32 48 128; do
  icon="$root$datadir/icons/hicolor/${size}x${size}/apps/$app.png"
  file -b "$icon" | grep -q "^PNG image data, $size x $size," || fail "icon at $size: $(file -b "$icon" 2>&1)"
done

metainfo="$root$datadir/metainfo/$app.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$root/appstream.log" 2>&1 || { cat "$root/appstream.log" >&2; fail "appstreamcli refuses the metainfo"; }
grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$metainfo" || fail "the metainfo launches another entry"

for page in ortex ortex-results; do
  man="$root$mandir/man1/$page.1.gz"
  warnings="$(gzip -dc "$man" | groff -k -man -Tutf8 -ww -z 2>&1)" || fail "$page.1 does not render"
  [ -z "$warnings" ] || fail "$page.1: $warnings"
done
[ -f "$root$docdir/copyright" ] && gzip -t "$root$docdir/changelog.Debian.gz" || fail "no package documentation"

# Nothing else: every installed file lies in one of the places above.
while IFS= read -r -d '' file; do
  case "${file#"$root"}" in
    "$bindir"/ortex | "$bindir"/ortex-results | "$bindir"/ortex-teacher | "$libexecdir"/ortex/* | \
    "$datadir"/ortex/* | "$sysconfdir"/ortex/launcher.conf | "$datadir"/applications/$app.desktop | \
    "$datadir"/applications/ru.ortex.Results.desktop | \
    "$datadir"/icons/hicolor/*/apps/$app.png | "$datadir"/metainfo/$app.metainfo.xml | \
    "$mandir"/man1/ortex.1.gz | "$mandir"/man1/ortex-results.1.gz | "$docdir"/*) ;;
    /appstream.log) ;;
    *) fail "unexpected installed file ${file#"$root"}" ;;
  esac
done < <(find "$root" -type f -print0)

[ "$failures" -eq 0 ] || exit 1
echo "install layout: pass"
