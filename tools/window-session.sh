#!/usr/bin/env bash
# Runs a command, typically several window scripts, in one session that
# they share (tools/window-under-wine.sh): one Xvfb of 1920x1080 with
# -noreset, one wineserver with Wine's services started, one copy of the
# test prefix. Each script then starts none of these itself and works in a
# folder of its own inside this session (see TARNWICK_WINDOW_SESSION
# there). Wine's services are started here under the caller's locale, as a
# script alone starts them; a script's programs take their code page from
# their own environment (wine_run), as they do alone.
#
# Usage: tools/window-session.sh COMMAND [ARGUMENT...]
# Exits with the command's status; the session is removed at the end.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/window-under-wine.sh
. "$repo/tools/window-under-wine.sh"

unset TARNWICK_WINDOW_SESSION
export TARNWICK_SCREEN=1920x1080x24
wine_session_start "$repo"
printf '%s\n' "$TARNWICK_SCREEN" >"$session/screen"
{
  printf 'export %s=%q\n' DISPLAY "$DISPLAY" WINEPREFIX "$WINEPREFIX" HOME "$HOME" \
    WINEDEBUG "$WINEDEBUG" WINEDLLOVERRIDES "$WINEDLLOVERRIDES"
} >"$session/environment"
unset TARNWICK_SCREEN
export TARNWICK_WINDOW_SESSION=$session
status=0
"$@" || status=$?
exit "$status"
