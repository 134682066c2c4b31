#!/usr/bin/env bash
# The launcher with a scratch configuration, base and content, and a stand-in program that
# records where it was started and what it found there. Usage: launcher_test.sh <launcher template>
set -uo pipefail
template="$1"
work="$(mktemp -d)"
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

mkdir -p "$work/content/HTML" "$work/content/Рисунки/Button" "$work/etc" "$work/home" "$work/bin"
echo page >"$work/content/HTML/24.htm"
echo picture >"$work/content/Рисунки/Button/vv3.bmp"
cat >"$work/program" <<PROGRAM
#!/bin/sh
pwd -P >"$work/started-in"
[ -f HTML/24.htm ] && [ -f Рисунки/Button/vv3.bmp ] && echo content >>"$work/started-in"
echo "\$#" >>"$work/started-in"
PROGRAM
chmod +x "$work/program"
conf="$work/etc/launcher.conf"
sed -e "s|@ORTEX_PROGRAM@|$work/program|" -e "s|@ORTEX_CONTENT@|$work/content|" -e "s|@ORTEX_CONFIG@|$conf|" \
  "$template" >"$work/launcher"
user="$(id -un)"

# Runs the launcher with a fresh record; the exit status and the messages are kept.
launch() {
  rm -f "$work/started-in"
  status=0
  env -u XDG_DATA_HOME HOME="$work/home" PATH="$work/bin:$PATH" DISPLAY= WAYLAND_DISPLAY= \
    "$@" sh "$work/launcher" >"$work/out" 2>"$work/err" || status=$?
}
started_in() { [ -f "$work/started-in" ] && [ "$(head -n1 "$work/started-in")" = "$1" ] &&
  grep -qx content "$work/started-in"; }
refused() {  # what, a piece of the message
  if [ "$status" -ne 1 ] || [ -e "$work/started-in" ] || ! grep -qF "$2" "$work/err"; then
    fail "$1: status $status, message: $(cat "$work/err")"
  fi
}

# No configuration: the user's own XDG data directory, created as needed.
launch
lesson="$work/home/.local/share/ortex/$user"
started_in "$lesson" || fail "default base: not started in $lesson ($(cat "$work/err"))"
[ "$(stat -c %a "$lesson")" = 700 ] || fail "default base: mode $(stat -c %a "$lesson")"

# A second start keeps the logs and repairs the content.
printf 'log\r\n' >"$lesson/Test.exe"
echo stale >"$lesson/HTML/24.htm"
echo stray >"$lesson/HTML/old.htm"
rm -r "$lesson/Рисунки"
launch XDG_DATA_HOME="relative/ignored"
started_in "$lesson" || fail "second start: $(cat "$work/err")"
[ "$(cat "$lesson/Test.exe")" = "$(printf 'log\r')" ] || fail "the student's log was touched"
[ "$(cat "$lesson/HTML/24.htm")" = page ] && [ ! -e "$lesson/HTML/old.htm" ] || fail "the content was not laid out anew"
[ "$(sed -n 3p "$work/started-in")" = 0 ] || fail "the program was given arguments"

# The administrator's base, with blanks around the value and comments; a chosen mode.
mkdir -m 1777 "$work/share"
printf '# lab share\n  base =  %s  \nmode=0750\n' "$work/share" >"$conf"
launch
started_in "$work/share/$user" || fail "configured base: $(cat "$work/err")"
[ "$(stat -c %a "$work/share/$user")" = 750 ] || fail "configured mode: $(stat -c %a "$work/share/$user")"

# The configuration is data: nothing in it runs.
for line in "base=\$(touch $work/pwned)" "base=\`touch $work/pwned\`" "base=$work/x; touch $work/pwned" \
            "mode=0700; touch $work/pwned"; do
  printf '%s\n' "$line" >"$conf"
  launch
  [ "$status" -eq 1 ] || fail "«$line» was accepted"
  [ ! -e "$work/pwned" ] || fail "«$line» ran a command"
done

# Refused configurations, each with its reason.
while IFS='|' read -r what content message; do
  printf '%b' "$content" >"$conf"
  launch
  refused "$what" "$message"
done <<CASES
relative base|base=share\n|должен быть абсолютным
dot-dot in base|base=$work/share/../etc\n|не должен содержать
missing base|base=$work/nowhere\n|не существует
unknown key|base=$work/share\ncolour=red\n|строка 2: неизвестный параметр «colour»
no equals sign|base $work/share\n|ожидается «параметр = значение»
writable mode|base=$work/share\nmode=0777\n|mode — одно из 0700, 0750, 0755
CASES

# A configuration that cannot be read is not taken for an empty one.
rm -f "$conf" && mkdir "$conf"
launch
refused "configuration that is a directory" "не читается"
rmdir "$conf"

# Planted in the shared base by someone else: a link to a directory of the student's, or a
# directory that is not the student's.
printf 'base=%s\n' "$work/share" >"$conf"
rm -rf "${work:?}/share/$user"
mkdir "$work/victim"
echo mine >"$work/victim/HTML"
ln -s "$work/victim" "$work/share/$user"
launch
refused "planted link" "символическая ссылка"
[ "$(cat "$work/victim/HTML")" = mine ] || fail "the planted link was followed"
rm "$work/share/$user"
if [ "$(id -u)" -eq 0 ]; then
  mkdir "$work/share/$user" && chown nobody "$work/share/$user"
  launch
  refused "someone else's directory" "принадлежит другому пользователю"
  rm -rf "${work:?}/share/$user"
else
  echo "note: someone else's directory needs root to plant; not checked as $(id -un)"
fi

# A user name that is no single directory name is refused (a stand-in id command names it).
for name in ../../etc .hidden 'a/b' ''; do
  printf '#!/bin/sh\n[ "$1" = -un ] && { printf "%%s\\n" "%s"; exit 0; }\nexec /usr/bin/id "$@"\n' "$name" >"$work/bin/id"
  chmod +x "$work/bin/id"
  launch
  refused "user name «$name»" "не годится для имени каталога"
done
rm "$work/bin/id"

# Missing content: the package is incomplete, said so.
mv "$work/content/HTML" "$work/content/HTML.away"
launch
refused "missing content" "пакет установлен не полностью"

[ "$failures" -eq 0 ] || exit 1
echo "launcher: pass"
