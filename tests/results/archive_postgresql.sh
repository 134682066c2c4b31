#!/usr/bin/env bash
# ortex-results --archive against a real PostgreSQL server: a throwaway cluster in a temporary
# directory, reached only through its Unix socket there, whose password only a PGPASSFILE carries.
# Usage: archive_postgresql.sh <ortex-results>
set -euo pipefail
tool="$1"
bindir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1 || true)"
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  echo "FAIL: no PostgreSQL server programs (Debian package postgresql) to start a test server" >&2
  exit 1
fi

work="$(mktemp -d)"
server=()
cleanup() {
  "${server[@]}" "$bindir/pg_ctl" -D "$work/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
chmod 0755 "$work"
mkdir "$work/data" "$work/sock" "$work/logs" "$work/home" "$work/server"
password="pw-$RANDOM-$RANDOM-$$"
printf '%s\n' "$password" >"$work/pwfile"
# The server refuses to run as root: it then runs as nobody, which owns its directories.
if [ "$(id -u)" -eq 0 ]; then
  server=(runuser -u nobody --)
  chown nobody "$work/data" "$work/sock" "$work/server" "$work/pwfile"
fi
chmod 0700 "$work/data"

"${server[@]}" "$bindir/initdb" -D "$work/data" -U teacher --pwfile="$work/pwfile" -A scram-sha-256 \
  -E UTF8 --locale=C.UTF-8 >"$work/initdb.log" 2>&1 || { cat "$work/initdb.log" >&2; echo "FAIL: initdb" >&2; exit 1; }
rm -f "$work/pwfile"
"${server[@]}" "$bindir/pg_ctl" -D "$work/data" -l "$work/server/log" -w -t 60 \
  -o "-k $work/sock -c listen_addresses= -p 5432" start >/dev/null ||
  { cat "$work/server/log" >&2; echo "FAIL: the test server did not start" >&2; exit 1; }

export HOME="$work/home" PGPASSFILE="$work/pgpass"
printf '%s:5432:*:teacher:%s\n' "$work/sock" "$password" >"$PGPASSFILE"
chmod 0600 "$PGPASSFILE"
sql() { "$bindir/psql" -X -q -t -A -h "$work/sock" -p 5432 -U teacher -d "$1" -c "$2"; }
sql postgres "CREATE DATABASE lessons" >/dev/null

log() {  # surname name group [eight numbers]: a log as the lesson writes it
  local line
  for line in "$@"; do printf '%s\r\n' "$line"; done | iconv -f UTF-8 -t CP1251
}
mkdir -p "$work/logs/pc01" "$work/logs/pc02" "$work/copies"
log Петров Иван ИКС-21 2 1 1 3 1 1 2 13 >"$work/logs/pc01/Test.exe"
log Сидорова Анна ИКС-22 >"$work/logs/pc02/Test.txt"
cp "$work/logs/pc01/Test.exe" "$work/copies/Test-2.exe"
address="postgresql://teacher@/lessons?host=$work/sock&port=5432"

fail() { echo "FAIL: $*" >&2; exit 1; }
status=0
"$tool" --archive "$address" "$work/logs" >/dev/null 2>"$work/err1" || status=$?
[ "$status" -eq 0 ] || { cat "$work/err1" >&2; fail "first archive run exited $status"; }
grep -q 'в архив добавлено журналов: 2, уже были в архиве: 0' "$work/err1" || { cat "$work/err1" >&2; fail "first run"; }

"$tool" --archive "$address" "$work/logs" "$work/copies" >/dev/null 2>"$work/err2" || fail "second run"
grep -q 'в архив добавлено журналов: 0, уже были в архиве: 3' "$work/err2" || { cat "$work/err2" >&2; fail "second run"; }
[ "$(sql lessons 'SELECT COUNT(*) FROM lesson_logs')" = 2 ] || fail "the archive does not hold two logs"
[ "$(sql lessons "SELECT correct_answers FROM lesson_logs WHERE surname = 'Петров'")" = 13 ] ||
  fail "the Cyrillic surname or the score did not arrive"
[ "$(sql lessons "SELECT COUNT(*) FROM lesson_logs WHERE surname = 'Сидорова' AND complete = 0")" = 1 ] ||
  fail "the registration-only log is not marked incomplete"

# Without the password file the server refuses; the tool says so and exits 1.
status=0
PGPASSFILE="$work/none" "$tool" --archive "$address" "$work/logs" >/dev/null 2>"$work/err3" || status=$?
[ "$status" -eq 1 ] || fail "a refused connection exited $status"
grep -q 'архив не открывается' "$work/err3" || { cat "$work/err3" >&2; fail "refusal not reported"; }
if grep -q "$password" "$work/err1" "$work/err2" "$work/err3" "$work/server/log"; then fail "the password was printed"; fi
echo "PostgreSQL archive: pass"
