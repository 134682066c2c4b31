#!/usr/bin/env bash
# Installs the build into an empty root (DESTDIR) and checks the layout: the program with html/
# beside it, the launcher finding the installed places, the content, the configuration, the
# desktop entry, icons at every size, metainfo, the log's MIME type and manual pages that their
# validators accept, the documentation for teachers, and programs built with Debian's hardening.
# Usage: install_layout.sh <build> <source> <bindir> <libexecdir> <datadir> <sysconfdir> <mandir> <docdir>
#                          <fortified: yes when the build fortifies libc calls>
set -euo pipefail
build="$1" source="$2" bindir="$3" libexecdir="$4" datadir="$5" sysconfdir="$6" mandir="$7" docdir="$8"
fortified="$9"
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
"$launcher" --version | grep -qx 'ortex [0-9.]*' || fail "the installed launcher does not run"
# The launcher finds the configuration (and beside it the program and the content) where it was
# installed: a faulty one in the root is the one it names.
conf="$root$sysconfdir/ortex/launcher.conf"
[ -f "$conf" ] || fail "no launcher.conf"
grep -q '^#base = /srv/ortex$' "$conf" && grep -q '^#group = ' "$conf" || fail "launcher.conf does not show base and group"
cp "$conf" "$root/launcher.conf.installed"
printf 'colour = red\n' >"$conf"
QT_QPA_PLATFORM=offscreen HOME="$root/home" "$launcher" 2>"$root/launcher.err" >/dev/null && fail "the launcher took a faulty configuration"
grep -qF "«$conf», строка 1: неизвестный параметр «colour»" "$root/launcher.err" ||
  fail "the launcher reads another configuration: $(cat "$root/launcher.err")"
mv "$root/launcher.conf.installed" "$conf"
rm -rf "$root/home" "$root/launcher.err"

# Debian's hardening: position-independent, read-only relocations bound at start, fortified calls.
for program in "$bindir/ortex" "$bindir/ortex-results" "$libexecdir/ortex/ortex"; do
  elf="$root$program"
  grep -q 'Type:[[:space:]]*DYN' <<<"$(readelf -h "$elf")" || fail "$program is not position-independent"
  grep -q GNU_RELRO <<<"$(readelf -lW "$elf")" || fail "$program has no read-only relocations"
  grep -Eq 'FLAGS.*(BIND_NOW|NOW)' <<<"$(readelf -dW "$elf")" || fail "$program does not bind at start-up"
done
if [ "$fortified" = yes ]; then
  # Read whole before it is searched: grep -q ends at the first match, and under pipefail the
  # writer it leaves behind would fail the pipeline.
  symbols="$(readelf --dyn-syms -W "$launcher" | grep -v __stack_chk || true)"
  grep -Eq '__[a-z]+_chk@' <<<"$symbols" || fail "the launcher calls no fortified function"
fi

desktop="$root$datadir/applications/$app.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the desktop entry"
exec_command="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")"
[ -x "$root$bindir/$exec_command" ] || fail "the desktop entry starts «$exec_command», which is not installed"
grep -qx "Icon=$app" "$desktop" || fail "the desktop entry names another icon"
grep -q '^Name=Ортекс' "$desktop" && grep -q '^Comment=Лабораторно' "$desktop" || fail "no Russian Name and Comment"
teacher_desktop="$root$datadir/applications/ru.ortex.Results.desktop"
desktop-file-validate "$teacher_desktop" || fail "desktop-file-validate refuses the teacher's desktop entry"
grep -q '^Exec=ortex-teacher' "$teacher_desktop" || fail "the teacher's entry starts another program"

for size in 16 22 32 48 64 128; do
  icon="$root$datadir/icons/hicolor/${size}x${size}/apps/$app.png"
  file -b "$icon" | grep -q "^PNG image data, $size x $size," || fail "icon at $size: $(file -b "$icon" 2>&1)"
done
svg="$root$datadir/icons/hicolor/scalable/apps/$app.svg"
python3 -c 'import sys, xml.etree.ElementTree as t; sys.exit(t.parse(sys.argv[1]).getroot().tag != "{http://www.w3.org/2000/svg}svg")' "$svg" ||
  fail "no scalable icon"

# The log's MIME type: the lesson's logs are text by name and content, Test.exe no program.
mime="$root/mime-home"
mkdir -p "$mime/mime/packages" "$mime/logs"
cp "$root$datadir/mime/packages/$app.xml" "$mime/mime/packages/"
update-mime-database "$mime/mime" || fail "update-mime-database refuses the MIME type"
for name in Test.txt Test.exe Test-2.exe Test-12.exe; do
  printf 'Иванов\r\nПётр\r\nИКС-21\r\n' | iconv -f UTF-8 -t CP1251 >"$mime/logs/$name"
done
printf 'MZ\220\000\003' >"$mime/logs/setup.exe"
printf 'notes\n' >"$mime/logs/notes.txt"
while IFS='|' read -r name type; do
  found="$(XDG_DATA_HOME="$mime" XDG_DATA_DIRS="$mime:/usr/share" gio info -a standard::content-type "$mime/logs/$name" |
    sed -n 's/^ *standard::content-type: //p')"
  [ "$found" = "$type" ] || fail "$name is taken for «$found», not $type"
done <<'CASES'
Test.txt|text/x-ortex-lesson-log
Test.exe|text/x-ortex-lesson-log
Test-2.exe|text/x-ortex-lesson-log
Test-12.exe|text/x-ortex-lesson-log
setup.exe|application/x-ms-dos-executable
notes.txt|text/plain
CASES
rm -rf "$mime"

metainfo="$root$datadir/metainfo/$app.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$root/appstream.log" 2>&1 || { cat "$root/appstream.log" >&2; fail "appstreamcli refuses the metainfo"; }
grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$metainfo" || fail "the metainfo launches another entry"
grep -q '<project_license>LicenseRef-proprietary</project_license>' "$metainfo" && grep -q '<url type="homepage">' "$metainfo" &&
  grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo lacks the licence, the home page or screenshots"

# English pages in man1 read in any locale (ASCII); their Russian translations in ru/man1.
for page in "$source"/packaging/man/*.1 "$source"/packaging/man/ru/*.1; do
  case $page in
    */man/ru/*) man="$root$mandir/ru/man1/$(basename "$page").gz" device=utf8 ;;
    *) man="$root$mandir/man1/$(basename "$page").gz" device=ascii ;;
  esac
  warnings="$(gzip -dc "$man" | preconv -e UTF-8 | groff -man -T"$device" -ww -z 2>&1)" || fail "$man does not render"
  [ -z "$warnings" ] || fail "$man: $warnings"
done
[ -f "$root$mandir/man1/ortex.1.gz" ] && [ -f "$root$mandir/ru/man1/ortex.1.gz" ] || fail "no ortex(1) in English and Russian"
[ -f "$root$docdir/copyright" ] && gzip -t "$root$docdir/changelog.Debian.gz" || fail "no package documentation"
teachers="$root$docdir/README.teachers.md"
grep -q '^## For teachers and lab administrators$' "$teachers" && grep -q '^group = ' "$teachers" &&
  ! grep -q '^## For developers' "$teachers" || fail "README.teachers.md is not the README's section for teachers"

# Nothing else: every installed file lies in one of the places above.
while IFS= read -r -d '' file; do
  case "${file#"$root"}" in
    "$bindir"/ortex | "$bindir"/ortex-results | "$bindir"/ortex-teacher | "$libexecdir"/ortex/* | \
    "$datadir"/ortex/* | "$sysconfdir"/ortex/launcher.conf | "$datadir"/applications/$app.desktop | \
    "$datadir"/applications/ru.ortex.Results.desktop | "$datadir"/icons/hicolor/*/apps/$app.png | "$datadir"/icons/hicolor/scalable/apps/$app.svg | \
    "$datadir"/metainfo/$app.metainfo.xml | "$datadir"/mime/packages/$app.xml | \
    "$mandir"/man1/ortex*.1.gz | "$mandir"/ru/man1/ortex*.1.gz | "$docdir"/*) ;;
    /appstream.log) ;;
    *) fail "unexpected installed file ${file#"$root"}" ;;
  esac
done < <(find "$root" -type f -print0)

[ "$failures" -eq 0 ] || exit 1
echo "install layout: pass"
