#!/usr/bin/env bash
# Runs a command on a private X display (Xvfb, 1280 x 1024) with a window manager,
# as the window tests need: dialogs are placed, raised and focused as on a desktop.
# Each run takes a display number of its own (Xvfb -displayfd), so any number of
# window tests can run side by side. Listing a test program's tests needs no display.
# A test whose name holds "At<width>x<height>" (as its --gtest_filter gives it) runs
# on a screen of that size, GLYPH_SCREEN=<width>x<height> sets it for any command.
set -u

screen="${GLYPH_SCREEN:-1280x1024}"
for arg in "$@"; do
  if [ "$arg" = "--gtest_list_tests" ]; then
    exec "$@"
  fi
  case "$arg" in
    --gtest_filter=*)
      if [[ "$arg" =~ At([0-9]+)x([0-9]+) ]]; then
        screen="${BASH_REMATCH[1]}x${BASH_REMATCH[2]}"
      fi
      ;;
  esac
done

dir=$(mktemp -d /tmp/glyph-display-XXXXXX)
xpid=""
wmpid=""
cleanup() {
  # The window manager may wait on its display: it is ended without ceremony.
  [ -n "$wmpid" ] && kill -KILL "$wmpid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
xpid=$!
number=""
read -r -t 120 number <"$dir/display" || true
if [ -z "$number" ]; then
  echo "with-display: Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$number"
unset WAYLAND_DISPLAY

# The window manager: openbox, with its own settings, which places, stacks and
# focuses windows as a desktop does. The tests run without one too.
if command -v openbox >/dev/null; then
  openbox --sm-disable >"$dir/wm.log" 2>&1 &
  wmpid=$!
  # Wait until it manages windows: a window shown while it still starts up is never
  # mapped. The manager has taken the screen once it names itself on the root window;
  # it manages windows once a probe window appears in its client list. A probe shown
  # while it was still starting may stay unmanaged: a new one is shown every two
  # seconds. A busy machine may take many seconds to get there.
  deadline=$((SECONDS + 120))
  probe=""
  until xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q 'window id # 0x'; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "with-display: the window manager did not start:" >&2
      cat "$dir/wm.log" >&2
      exit 1
    fi
    if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id # 0x'; then
      sleep 0.05
      continue
    fi
    if [ -z "$probe" ] || [ "$SECONDS" -ge "$reprobe" ]; then
      [ -n "$probe" ] && kill "$probe" 2>/dev/null && wait "$probe" 2>/dev/null
      xmessage -timeout 120 probe >/dev/null 2>&1 &
      probe=$!
      reprobe=$((SECONDS + 2))
    fi
    sleep 0.05
  done
  kill "$probe" 2>/dev/null
  wait "$probe" 2>/dev/null
fi

"$@"
status=$?
exit $status
