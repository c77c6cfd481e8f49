#!/usr/bin/env bash
# The board load test on a small and on a big board: 1,000 accounts, then 1,000,000 (999,000 of them seeded
# straight into the database). BOARD_LOAD_SEEDED changes the big board's seeded count. Then the small board
# with 1, 2 and 4 server processes on one PostgreSQL database (a throwaway cluster the test starts), beside
# SQLite's figure from the first run. BOARD_LOAD_PROCESSES_ONLY=1 runs only the SQLite and PostgreSQL
# small-board runs.
set -euo pipefail
cd "$(dirname "$0")/.."
build/bench/board_load --accounts 1000 --requests 6000 --seconds 5
# Uploads with their recordings, not replayed beside replayed.
build/bench/board_load --accounts 1000 --requests 6000 --seconds 5 --verify 0
build/bench/board_load --accounts 1000 --requests 6000 --seconds 5 --verify 1
if [ "${BOARD_LOAD_PROCESSES_ONLY:-0}" != 1 ]; then
  build/bench/board_load --accounts 1000 --seeded "${BOARD_LOAD_SEEDED:-999000}" --requests 6000 --seconds 5
fi
for processes in 1 2 4; do
  build/bench/board_load --accounts 1000 --requests 6000 --seconds 5 --postgresql 1 --processes "$processes"
done
