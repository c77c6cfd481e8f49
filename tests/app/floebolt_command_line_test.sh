#!/usr/bin/env bash
# The floebolt program as a player or a packager meets it: a recording replays alone to the same summary,
# output paths are refused before a run starts, and an installed copy finds its content from any folder.
# Usage: floebolt_command_line_test.sh FLOEBOLT_BINARY BUILD_FOLDER
set -u
floebolt=$(realpath "$1")
build=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/floebolt-command-line.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A 30-second recording, then --replay alone: the same length, end and summary.
"$floebolt" --headless --autoplay --seed 7 --seconds 30 --data-dir "$work/record-data" --record "$work/run.rec" \
    > recorded.txt 2> recorded.err || fail "the recorded run failed: $(cat recorded.err)"
"$floebolt" --headless --replay "$work/run.rec" --data-dir "$work/replay-data" > replayed.txt 2> replayed.err ||
    fail "the replay failed: $(cat replayed.err)"
cmp -s recorded.txt replayed.txt || fail "the replay's summary differs: $(cat recorded.txt) / $(cat replayed.txt)"
grep -q '^frames 1800$' run.rec || fail "the recording does not store its length"
grep -q '^end time$' run.rec || fail "the recording does not store its end"

# Output paths are checked first: refused at once with exit 2 and no run (an hour of frames would follow).
mkdir -p "$work/locked" && chmod 500 "$work/locked"
touch "$work/plain-file"
for args in "--record $work/no-such-folder/run.rec" "--record $work" "--data-dir $work/plain-file/data"; do
    # shellcheck disable=SC2086
    timeout 20 "$floebolt" --headless --autoplay --seconds 3600 $args > out.txt 2> err.txt
    code=$?
    [ "$code" = 2 ] || fail "$args: exit $code, not 2 ($(cat err.txt))"
    [ -s out.txt ] && fail "$args: the run went ahead: $(cat out.txt)"
done
if [ "$(id -u)" != 0 ]; then
    timeout 20 "$floebolt" --headless --autoplay --seconds 3600 --record "$work/locked/run.rec" > out.txt 2> err.txt
    [ $? = 2 ] || fail "a record file in a folder without write access was not refused first"
fi

# Content named on purpose that is not content stops the launch and says so.
FLOEBOLT_CONTENT="$work/nothing" "$floebolt" --headless --autoplay --seconds 1 > out.txt 2> err.txt
[ $? = 2 ] && grep -q "FLOEBOLT_CONTENT" err.txt || fail "a wrong FLOEBOLT_CONTENT was not named: $(cat err.txt)"

# Window options and settings files are checked at start and named.
"$floebolt" --headless --autoplay --seconds 1 --screenshot shot.png > out.txt 2> err.txt
[ $? = 2 ] && grep -q -- "--screenshot works only in a window" err.txt || fail "a window option in headless mode: $(cat err.txt)"
echo '{"realServerRot": "http://127.0.0.1:1/"}' > typo.json
"$floebolt" --headless --autoplay --seconds 1 --config typo.json > out.txt 2> err.txt
[ $? = 2 ] && grep -q 'typo.json: unknown setting "realServerRot"' err.txt || fail "an unknown setting: $(cat err.txt)"
"$floebolt" --headless --autoplay --seconds 1 --server 127.0.0.1:8080 > out.txt 2> err.txt
[ $? = 2 ] && grep -q -- "--server is not an http" err.txt || fail "a malformed server address: $(cat err.txt)"

# The second theme and character, chosen at launch as the title's buttons choose them: the bot's two
# minutes go as far as in the first theme, and the choice stays for the next launch of that data folder.
"$floebolt" --headless --autoplay --seed 7 --seconds 120 --theme 1 --character 1001 --data-dir "$work/look-data" \
    > look.txt 2> look.err || fail "the run in theme 1 with character 1001 failed: $(cat look.err)"
grep -q 'end=time .*theme=1 character=1001$' look.txt || fail "the run in theme 1: $(cat look.txt)"
awk '{for (i = 1; i <= NF; i++) if ($i ~ /^distance=/) { split($i, d, "="); exit !(d[2] > 400) }}' look.txt ||
    fail "the bot did not get far in theme 1: $(cat look.txt)"
"$floebolt" --headless --autoplay --seconds 1 --data-dir "$work/look-data" > look-again.txt 2> look-again.err
grep -q 'theme=1 character=1001$' look-again.txt || fail "the choice was not kept: $(cat look-again.txt)"
for args in "--theme 9" "--character 1999" "--theme x"; do
    # shellcheck disable=SC2086
    timeout 20 "$floebolt" --headless --autoplay --seconds 1 --data-dir "$work/look-data" $args > out.txt 2> err.txt
    [ $? = 2 ] && [ ! -s out.txt ] || fail "$args was not refused before the run: $(cat err.txt)"
done

# Installed under a prefix: programs, content, desktop entry and icon; the copy plays from another folder.
cmake --install "$build" --prefix "$work/prefix" > install.log 2>&1 || fail "cmake --install failed: $(tail -5 install.log)"
for file in bin/floebolt bin/floebolt-server bin/floebolt-tables share/floebolt/content/settings.json \
            share/applications/floebolt.desktop share/icons/hicolor/scalable/apps/floebolt.svg; do
    [ -e "$work/prefix/$file" ] || fail "the install lacks $file"
done
mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && "$work/prefix/bin/floebolt" --headless --autoplay --seed 7 --seconds 20 \
    --data-dir "$work/installed-data" > installed.txt 2> installed.err) || fail "the installed copy failed: $(cat "$work/elsewhere/installed.err")"
grep -q 'frames=1200 .*end=time' "$work/elsewhere/installed.txt" ||
    fail "the installed copy's run: $(cat "$work/elsewhere/installed.txt")"

[ "$failures" = 0 ] && echo "all command line checks passed"
exit "$failures"
