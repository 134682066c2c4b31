#!/usr/bin/env bash
# ortex-results --archive against a real PostgreSQL server: a throwaway cluster in a temporary
# directory, reached only through its Unix socket there, whose password only a PGPASSFILE carries.
# The owner of a database lets the tool create its table; a teacher's role with no more than
# SELECT, INSERT and UPDATE on a table the administrator made from --archive-schema works as well,
# and one with SELECT and INSERT alone adds new logs.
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
[ "$(sql lessons "SELECT COUNT(*) FROM lesson_logs WHERE surname = 'Сидорова' AND NOT complete")" = 1 ] ||
  fail "the registration-only log is not marked incomplete"
types="$(sql lessons "SELECT string_agg(column_name || ' ' || data_type, ', ' ORDER BY column_name) FROM information_schema.columns
  WHERE table_name = 'lesson_logs' AND column_name IN ('archived_at', 'complete', 'correct_answers', 'finished_at')")"
[ "$types" = "archived_at timestamp with time zone, complete boolean, correct_answers integer, finished_at timestamp with time zone" ] ||
  fail "column types: $types"
[ "$(sql lessons "SELECT COUNT(*) FROM lesson_logs WHERE archived_at > now() - interval '1 hour'")" = 2 ] ||
  fail "archived_at is not the time of archiving"

# A least-privilege role on a table the administrator created from the printed schema.
clerk_password="cl-$RANDOM-$RANDOM-$$"
sql postgres "CREATE DATABASE office" >/dev/null
"$tool" --archive-schema postgresql >"$work/schema.sql" || fail "--archive-schema"
"$bindir/psql" -X -q -v ON_ERROR_STOP=1 -h "$work/sock" -p 5432 -U teacher -d office -f "$work/schema.sql" >/dev/null ||
  fail "the printed schema does not run"
sql office "CREATE ROLE clerk LOGIN PASSWORD '$clerk_password'; GRANT SELECT, INSERT, UPDATE ON lesson_logs TO clerk;
  REVOKE CREATE ON SCHEMA public FROM PUBLIC" >/dev/null
printf '%s:5432:*:clerk:%s\n' "$work/sock" "$clerk_password" >>"$PGPASSFILE"
clerk="postgresql://clerk@/office?host=$work/sock&port=5432"
for run in 1 2; do
  "$tool" --archive "$clerk" "$work/logs" >/dev/null 2>"$work/clerk$run" || { cat "$work/clerk$run" >&2; fail "clerk run $run"; }
done
grep -q 'в архив добавлено журналов: 2, уже были в архиве: 0' "$work/clerk1" || { cat "$work/clerk1" >&2; fail "clerk's first run"; }
# Nothing but the summary: no server notices, in whatever language.
[ "$(cat "$work/clerk2")" = 'ortex-results: в архив добавлено журналов: 0, уже были в архиве: 2, заменено завершёнными сеансами: 0' ] ||
  { cat "$work/clerk2" >&2; fail "the clerk's second run said more than its summary"; }
[ "$(sql office 'SELECT COUNT(*) FROM lesson_logs')" = 2 ] || fail "the clerk's archive does not hold two logs"

# A role granted no more than SELECT and INSERT adds new logs all the same; only a finished sitting
# taking the place of its registration-only row needs UPDATE, and the tool names that grant.
sql office "CREATE ROLE adder LOGIN PASSWORD '$clerk_password'; GRANT SELECT, INSERT ON lesson_logs TO adder" >/dev/null
printf '%s:5432:*:adder:%s\n' "$work/sock" "$clerk_password" >>"$PGPASSFILE"
mkdir -p "$work/more/pc03"
log Кузнецов Олег ИКС-21 1 1 1 1 1 1 1 15 >"$work/more/pc03/Test.exe"
"$tool" --archive "postgresql://adder@/office?host=$work/sock&port=5432" "$work/more" >/dev/null 2>"$work/adder" ||
  { cat "$work/adder" >&2; fail "a role with SELECT and INSERT only"; }
grep -q 'в архив добавлено журналов: 1, уже были в архиве: 0' "$work/adder" || { cat "$work/adder" >&2; fail "adder's run"; }
[ "$(sql office 'SELECT COUNT(*) FROM lesson_logs')" = 3 ] || fail "the adder's log did not arrive"

# Where the table is missing and the role may not create one, the tool says what to do.
status=0
"$tool" --archive "postgresql://clerk@/postgres?host=$work/sock" "$work/logs" >/dev/null 2>"$work/err4" || status=$?
[ "$status" -eq 1 ] || fail "a missing table for the clerk exited $status"
grep -q 'нет таблицы lesson_logs, а создавать таблицы этой роли не разрешено' "$work/err4" ||
  { cat "$work/err4" >&2; fail "the missing table is not explained"; }

# A table of the former form (keyed by the content, complete a number, times as text) is brought
# to the present form by its owner, its rows kept.
sql postgres "CREATE DATABASE former" >/dev/null
sql former "CREATE TABLE lesson_logs (content_sha256 CHAR(64) PRIMARY KEY, surname TEXT NOT NULL,
  first_name TEXT NOT NULL, student_group TEXT NOT NULL, complete INTEGER NOT NULL, attempts_1_1 INTEGER,
  attempts_1_2 INTEGER, attempts_2_1 INTEGER, attempts_2_2 INTEGER, attempts_3_1 INTEGER, attempts_3_2 INTEGER,
  test_starts INTEGER, correct_answers INTEGER, source_file TEXT NOT NULL, archived_at TEXT NOT NULL);
  INSERT INTO lesson_logs VALUES ('$(printf '%064d' 0)', 'Старый', 'Ряд', 'Г', 1, 1, 1, 1, 1, 1, 1, 1, 9,
  '/old/Test.exe', '2026-09-01T10:00:00Z')" >/dev/null
"$tool" --archive "postgresql://teacher@/former?host=$work/sock" "$work/logs" >/dev/null 2>"$work/err6" ||
  { cat "$work/err6" >&2; fail "the former table was not carried on"; }
grep -q 'в архив добавлено журналов: 2, уже были в архиве: 0' "$work/err6" || { cat "$work/err6" >&2; fail "former table"; }
[ "$(sql former "SELECT COUNT(*) FROM lesson_logs WHERE complete AND archived_at = '2026-09-01T10:00:00Z'
  AND log_key = content_sha256")" = 1 ] || fail "the former row was not kept"
[ "$(sql former 'SELECT COUNT(*) FROM lesson_logs')" = 3 ] || fail "the former table does not hold three rows"

# A connection parameter smuggled in after a tab is refused before any connection is made.
status=0
"$tool" --archive "postgresql://clerk@/office?host=$work/sock&sslmode=disable%09dbname=postgres" "$work/logs" \
  >/dev/null 2>"$work/err5" || status=$?
[ "$status" -eq 2 ] || { cat "$work/err5" >&2; fail "an address with a tab exited $status"; }
grep -q 'недопустимое значение параметра «sslmode»' "$work/err5" || { cat "$work/err5" >&2; fail "the tab is not named"; }

# Without the password file the server refuses; the tool says so and exits 1.
status=0
PGPASSFILE="$work/none" "$tool" --archive "$address" "$work/logs" >/dev/null 2>"$work/err3" || status=$?
[ "$status" -eq 1 ] || fail "a refused connection exited $status"
grep -q 'архив не открывается' "$work/err3" || { cat "$work/err3" >&2; fail "refusal not reported"; }
# libpq's message of several lines arrives as one readable line.
[ "$(wc -l <"$work/err3")" -eq 1 ] && ! grep -q '?' "$work/err3" || { cat "$work/err3" >&2; fail "the refusal is garbled"; }
if grep -q -e "$password" -e "$clerk_password" "$work"/err* "$work"/clerk* "$work/server/log"; then
  fail "a password was printed"
fi
echo "PostgreSQL archive: pass"
