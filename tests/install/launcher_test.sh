#!/usr/bin/env bash
# The launcher in a scratch installation (its program, content and configuration at the places
# relative to it that the build names), with a stand-in program that records where it was started
# and what it found there.
# Usage: launcher_test.sh <built launcher> <bindir> <program> <content> <configuration>
#        (the last three relative to bindir)
set -uo pipefail
built="$1" bindir="$2" to_program="$3" to_content="$4" to_config="$5"
work="$(mktemp -d)"
holder=""
cleanup() {
  [ -n "$holder" ] && kill "$holder" 2>/dev/null
  chmod -R u+rwx "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

root="$work/root"
mkdir -p "$root$bindir" "$work/home"
cp "$built" "$root$bindir/ortex"
launcher="$root$bindir/ortex"
program="$(realpath -m "$root$bindir/$to_program")"
content="$(realpath -m "$root$bindir/$to_content")"
conf="$(realpath -m "$root$bindir/$to_config")"
mkdir -p "$(dirname "$program")" "$content/HTML" "$content/Рисунки/Button" "$(dirname "$conf")"
echo page >"$content/HTML/24.htm"
echo picture >"$content/Рисунки/Button/vv3.bmp"
cat >"$program" <<PROGRAM
#!/bin/sh
pwd -P >"$work/started-in"
[ -f HTML/24.htm ] && [ -f Рисунки/Button/vv3.bmp ] && echo content >>"$work/started-in"
echo "\$#" >>"$work/started-in"
umask >>"$work/started-in"
PROGRAM
chmod +x "$program"
user="$(id -un)"
group="$(id -gn)"

# Runs the launcher with a fresh record; the exit status and the messages are kept. The offscreen
# platform stands in for a display.
launch() {
  rm -f "$work/started-in"
  status=0
  env -u XDG_DATA_HOME -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" QT_QPA_PLATFORM=offscreen \
    "$@" "$launcher" >"$work/out" 2>"$work/err" || status=$?
}
launch_with() {
  rm -f "$work/started-in"
  status=0
  env -u XDG_DATA_HOME -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" QT_QPA_PLATFORM=offscreen \
    "$launcher" "$@" >"$work/out" 2>"$work/err" || status=$?
}
started_in() { [ -f "$work/started-in" ] && [ "$(head -n1 "$work/started-in")" = "$1" ] &&
  grep -qx content "$work/started-in"; }
umask_was() { [ "$(sed -n 4p "$work/started-in" 2>/dev/null)" = "$1" ] || fail "$2: umask $(sed -n 4p "$work/started-in")"; }
refused() {  # what, a piece of the message
  if [ "$status" -ne 1 ] || [ -e "$work/started-in" ] || ! grep -qF -- "$2" "$work/err"; then
    fail "$1: status $status, message: $(cat "$work/err")"
  fi
}

# Options print and exit, touching nothing; anything else is a mistake on the command line.
launch_with --version
[ "$status" -eq 0 ] && grep -qx 'ortex [0-9.]*' "$work/out" || fail "--version: status $status, $(cat "$work/out")"
launch_with --help
[ "$status" -eq 0 ] && grep -q '^Использование: ortex' "$work/out" || fail "--help: status $status"
for args in "--colour" "--help extra" "lesson"; do
  # shellcheck disable=SC2086
  launch_with $args
  [ "$status" -eq 2 ] && grep -q 'неизвестный параметр' "$work/err" || fail "«$args»: status $status"
done
[ -z "$(ls -A "$work/home")" ] && [ ! -e "$work/started-in" ] || fail "an option touched the home directory or started the lesson"

# Without a display: a Russian message on the terminal, status 1, nothing touched.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/home" "$launcher" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] && grep -q 'нет графического дисплея' "$work/err" || fail "no display: status $status, $(cat "$work/err")"
[ -z "$(ls -A "$work/home")" ] || fail "no display: the home directory was touched"

# No configuration: the user's own XDG data directory, created as needed, private.
launch
lesson="$work/home/.local/share/ortex/$user"
started_in "$lesson" || fail "default base: not started in $lesson ($(cat "$work/err"))"
[ "$(stat -c %a "$lesson")" = 700 ] || fail "default base: mode $(stat -c %a "$lesson")"
umask_was 0077 "default base"
[ "$(sed -n 3p "$work/started-in")" = 0 ] || fail "the program was given arguments"

# A second start keeps the student's files and repairs the content.
for file in Test.txt Test.exe Test-2.exe .ortex-sittings; do printf '%s\r\n' "$file" >"$lesson/$file"; done
echo stale >"$lesson/HTML/24.htm"
echo stray >"$lesson/HTML/old.htm"
rm -r "$lesson/Рисунки"
launch XDG_DATA_HOME="relative/ignored"
started_in "$lesson" || fail "second start: $(cat "$work/err")"
for file in Test.txt Test.exe Test-2.exe .ortex-sittings; do
  [ "$(cat "$lesson/$file")" = "$(printf '%s\r' "$file")" ] || fail "the student's $file was touched"
done
[ -f "$lesson/.ortex.lock" ] || fail "no lock file"
[ "$(cat "$lesson/HTML/24.htm")" = page ] && [ ! -e "$lesson/HTML/old.htm" ] || fail "the content was not laid out anew"
[ -z "$(find "$lesson" -maxdepth 1 -name '.*.new')" ] || fail "a copy of the content was left behind"

# A running lesson holds the lock: a second start is refused before the content is touched.
echo running >"$lesson/HTML/24.htm"
python3 -c 'import fcntl, sys, time
f = open(sys.argv[1], "a"); fcntl.lockf(f, fcntl.LOCK_EX); print("held", flush=True); time.sleep(60)' \
  "$lesson/.ortex.lock" >"$work/held" &
holder=$!
for _ in $(seq 50); do [ -s "$work/held" ] && break; sleep 0.1; done
launch
refused "second copy" "уже идёт занятие"
[ "$(cat "$lesson/HTML/24.htm")" = running ] || fail "the second copy laid out the running lesson's content"
kill "$holder" && wait "$holder" 2>/dev/null
holder=""

# The administrator's base, with blanks around the value, a trailing slash and comments; a mode.
mkdir -m 1777 "$work/share"
printf '# lab share\n  base =  %s/  \n\nmode=0750\n' "$work/share" >"$conf"
launch
started_in "$work/share/$user" || fail "configured base: $(cat "$work/err")"
[ "$(stat -c %a "$work/share/$user")" = 750 ] || fail "configured mode: $(stat -c %a "$work/share/$user")"
umask_was 0027 "configured mode 0750"

# The configuration is data: nothing in it runs.
for line in "base=\$(touch $work/pwned)" "base=\`touch $work/pwned\`" "base=$work/x; touch $work/pwned" \
            "mode=0700; touch $work/pwned" "group=\$(touch $work/pwned)"; do
  printf '%s\n' "$line" >"$conf"
  launch
  [ "$status" -eq 1 ] || fail "«$line» was accepted"
  [ ! -e "$work/pwned" ] || fail "«$line» ran a command"
done

# Refused configurations, each with its reason and line.
while IFS='|' read -r what text message; do
  printf '%b' "$text" >"$conf"
  launch
  refused "$what" "$message"
done <<CASES
relative base|base=share\n|строка 1: базовый каталог «share» должен быть абсолютным
dot-dot in base|base=$work/share/../etc\n|не должен содержать
missing base|base=$work/nowhere\n|«$work/nowhere» не существует. Его создаёт администратор: install -d -m 1777
unknown key|base=$work/share\ncolour=red\n|строка 2: неизвестный параметр «colour»
no equals sign|base $work/share\n|строка 1: ожидается «параметр = значение»
writable mode|base=$work/share\nmode=0777\n|mode — одно из 0700, 0750, 0755
empty value|# share\nbase =\n|строка 2: у параметра «base» нет значения
duplicate key|base=$work/share\n\nbase=$work/home\n|строка 3: параметр «base» уже задан в строке 1
inline comment|base=$work/share # the lab share\n|строка 1: комментарий пишется на отдельной строке
group without base|group=$group\n|строка 1: группа преподавателей задаётся вместе с общим каталогом base
group with a private mode|base=$work/share\nmode=0700\ngroup=$group\n|строка 2: mode 0700 закрывает каталог от группы
unknown group|base=$work/share\ngroup=no-such-group-$$\n|группы преподавателей «no-such-group-$$»
CASES

# A configuration that cannot be read is not taken for an empty one.
rm -f "$conf" && mkdir "$conf"
launch
refused "configuration that is a directory" "не читается"
rmdir "$conf"

# A base with a teachers' group: each fault named with the command that mends it.
mkdir "$work/class"
printf 'base=%s\ngroup=%s\n' "$work/class" "$group" >"$conf"
while IFS='|' read -r what mode message; do
  chmod "$mode" "$work/class"
  launch
  refused "$what" "$message"
done <<CASES
no setgid bit|01777|нет бита setgid (каталоги студентов получили бы их личные группы). Исправляет администратор: chmod g+s $work/class
no sticky bit|02777|нет бита sticky (студент мог бы удалить чужой каталог урока). Исправляет администратор: chmod +t $work/class
neither|00777|Исправляет администратор: chmod g+s,+t $work/class
unreadable by the group|03703|группа «$group» не может его читать
CASES
chmod 3773 "$work/class"
printf 'base=%s\ngroup=nogroup\n' "$work/class" >"$conf"
launch
refused "another group" "его группа не «nogroup». Исправляет администратор: chgrp nogroup $work/class"
printf 'base=%s\ngroup=%s\n' "$work/class" "$group" >"$conf"
launch
started_in "$work/class/$user" || fail "teachers' base: $(cat "$work/err")"
[ "$(stat -c %a:%G "$work/class/$user")" = "2750:$group" ] || fail "teachers' base: $(stat -c %a:%G "$work/class/$user")"
umask_was 0027 "teachers' base"
# A lesson directory from before the group was set up is the administrator's to mend.
chmod 02700 "$work/class/$user"
launch
refused "directory from before" "создан до настройки общего каталога: группа «$group» не может читать его журналы. Исправляет администратор: chgrp -R $group"
rm -rf "${work:?}/class/$user"

# A name taken by someone else (a link, a file, a FIFO, another's directory) gives the student
# the next free one, which later starts find again.
printf 'base=%s\n' "$work/share" >"$conf"
rm -rf "${work:?}/share/$user"
mkdir "$work/victim"
echo mine >"$work/victim/HTML"
while IFS='|' read -r what plant; do
  rm -rf "${work:?}/share/$user" "$work/share/$user".*
  eval "$plant"
  launch
  started_in "$work/share/$user.2" || fail "$what: not started in $user.2 ($(cat "$work/err"))"
  grep -qF "«$work/share/$user» занят другим пользователем; урок идёт в «$work/share/$user.2»" "$work/err" ||
    fail "$what: not said: $(cat "$work/err")"
done <<'CASES'
link to a directory|ln -s "$work/victim" "$work/share/$user"
file|echo planted >"$work/share/$user"
FIFO|mkfifo "$work/share/$user"
CASES
[ "$(cat "$work/victim/HTML")" = mine ] || fail "the planted link was followed"
mkdir "$work/share/$user.3"
launch
started_in "$work/share/$user.2" || fail "a later start went elsewhere: $(cat "$work/err")"
rm "$work/share/$user"
launch
started_in "$work/share/$user.2" || fail "a name freed later split the student's directory: $(cat "$work/err")"
if [ "$(id -u)" -eq 0 ]; then
  rm -rf "${work:?}/share/$user" "$work/share/$user".*
  mkdir "$work/share/$user" "$work/share/$user.2" && chown nobody "$work/share/$user" "$work/share/$user.2"
  launch
  started_in "$work/share/$user.3" || fail "someone else's directories: $(cat "$work/err")"
  [ "$(stat -c %U "$work/share/$user.3")" = "$user" ] || fail "the fresh directory is not the student's"
else
  echo "note: someone else's directory needs root to plant; not checked as $user"
fi

# Missing content: the package is incomplete, said so.
mv "$content/HTML" "$content/HTML.away"
launch
refused "missing content" "пакет установлен не полностью"

[ "$failures" -eq 0 ] || exit 1
echo "launcher: pass"
