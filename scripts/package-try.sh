#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh), installs it on this machine with its
# dependencies, and starts the installed lesson from its desktop entry under Xvfb with openbox,
# as a student would: an ordinary user (nobody, with a fresh home) whose lesson directory the
# launcher prepares. Waits for the main window, takes a screenshot and checks the lesson directory.
# Needs root. Usage: scripts/package-try.sh [screenshot.png]   (default: build/package/try.png)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$here")"
shot="$(realpath -m "${1:-$repo/build/package/try.png}")"
[ "$(id -u)" -eq 0 ] || { echo "scripts/package-try.sh installs a package: run it as root" >&2; exit 1; }

deb="$("$here/package.sh" | tail -n1)"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends --reinstall "$deb" >/dev/null
app=ru.ortex.MultiplexerLesson
entry="/usr/share/applications/$app.desktop"
[ -f "$entry" ] || { echo "the package installed no desktop entry" >&2; exit 1; }

student=nobody
work="$(mktemp -d)"
chmod 0755 "$work"
mkdir -m 0700 "$work/home" "$work/runtime"
chown "$student" "$work/home" "$work/runtime"
cleanup() {
  # Runs under set -e: no step of it may stop it. gio launch leaves the lesson running on its own:
  # it is ended by its process id.
  if [ -n "${program_pid:-}" ]; then kill "$program_pid" 2>/dev/null || true; fi
  if [ -n "${lesson_pid:-}" ]; then kill -- "-$lesson_pid" 2>/dev/null || true; fi
  local pid
  for pid in "${wm:-}" "${xvfb:-}"; do
    if [ -n "$pid" ]; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
display=":$(head -n1 "$work/display")"
DISPLAY="$display" openbox >/dev/null 2>&1 &
wm=$!
# The window manager is up once it names itself on the root window.
for _ in $(seq 100); do
  DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
  { echo "openbox did not start" >&2; exit 1; }

# The student's session starts the entry the way a desktop does.
setsid runuser -u "$student" -- env -i HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" DISPLAY="$display" \
  PATH=/usr/bin:/bin LANG=C.UTF-8 gio launch "$entry" >"$work/launch.log" 2>&1 &
lesson_pid=$!

window=""
for _ in $(seq 150); do
  window="$(DISPLAY="$display" xdotool search --name '^Ортекс$' 2>/dev/null | head -n1 || true)"
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { cat "$work/launch.log" >&2; echo "the lesson's window did not appear" >&2; exit 1; }
program_pid="$(DISPLAY="$display" xdotool getwindowpid "$window" 2>/dev/null || true)"
# The window manager maximises the main window after it maps.
for _ in $(seq 100); do
  DISPLAY="$display" xprop -id "$window" _NET_WM_STATE 2>/dev/null | grep -q MAXIMIZED_HORZ && break
  sleep 0.1
done
sleep 0.5  # its first paint at the new size
mkdir -p "$(dirname "$shot")"
DISPLAY="$display" import -window root "$shot"

lesson="$work/home/.local/share/ortex/$student"
for part in HTML Рисунки; do
  [ -d "$lesson/$part" ] || { echo "the launcher did not prepare $lesson/$part" >&2; exit 1; }
done
[ "$(stat -c %U "$lesson")" = "$student" ] || { echo "the lesson directory is not the student's" >&2; exit 1; }
echo "installed $(basename "$deb"); the lesson runs as $student in its own lesson directory"
echo "screenshot: $shot"
