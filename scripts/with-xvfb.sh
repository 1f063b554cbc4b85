#!/usr/bin/env bash
# Runs a command with an X server of its own. Xvfb picks a free display
# itself (-displayfd), so runs beside each other never race for a number or
# share a server that goes away; the command starts once the server accepts
# connections, and the server goes when the command ends. Children of the
# command find it through DISPLAY. Without an X authority file any local
# user may connect, so tests that switch to an unprivileged user reach it too.
# The server does not reset when its last client leaves: a reset refuses
# the clients that connect meanwhile.
# SIGINT, SIGTERM and SIGHUP reach the command once, whether they were sent to
# this script or to its whole process group, and the script ends with the
# command's own status: the command and the server are sessions of their own,
# so a signal to the group does not end the server under a command still
# cleaning up, nor reach the command a second time.
#   scripts/with-xvfb.sh command [arguments...]
set -euo pipefail

screen="${HUELOOM_XVFB_SCREEN:-1280x1024x24}"
state="$(mktemp -d "${TMPDIR:-/tmp}/hueloom-xvfb.XXXXXX")"
xvfb=""
# A server that ended stays a zombie until waited for, and kill still
# reaches it: its state tells.
running() {
    local pid comm st rest
    read -r pid comm st rest 2>/dev/null <"/proc/$1/stat" || return 1
    [ "$st" != Z ]
}
# The server can miss a terminating signal that arrives just before it
# goes back to waiting for clients, and then sleeps until its next timer,
# ten minutes on: it is asked again until it is gone, and killed after 10 s.
cleanup() {
    if [ -n "$xvfb" ]; then
        local tries=0
        while running "$xvfb" && [ "$tries" -lt 200 ]; do
            kill "$xvfb" 2>/dev/null || true
            sleep 0.05
            tries=$((tries + 1))
        done
        kill -KILL "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$state"
}
trap cleanup EXIT
command=""
forward() {
    if [ -z "$command" ]; then
        exit "$2"
    fi
    kill -s "$1" "$command" 2>/dev/null || true
}
trap 'forward INT 130' INT
trap 'forward TERM 143' TERM
trap 'forward HUP 129' HUP

mkfifo "$state/display"
setsid Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$state/display" >"$state/log" 2>&1 &
xvfb=$!
number=""
if ! read -r -t 60 number <"$state/display" || [ -z "$number" ]; then
    echo "Xvfb did not start:" >&2
    cat "$state/log" >&2
    exit 1
fi
export DISPLAY=":$number"
# The harness's own test checks the server ends with the command.
export HUELOOM_XVFB_PID="$xvfb"
unset XAUTHORITY

# Started in the background, so that a signal ends the wait for it; the
# shell would ignore SIGINT in it and read its input from /dev/null.
setsid env --default-signal=INT,QUIT "$@" <&0 &
command=$!
# A forwarded signal ends the wait, not the command; the shell keeps the
# status of a command it has reaped for the last wait.
while kill -0 "$command" 2>/dev/null; do
    wait "$command" || true
done
status=0
wait "$command" || status=$?
exit "$status"
