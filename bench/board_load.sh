#!/usr/bin/env bash
# The board load test on a small and on a big board: 1,000 accounts, then 1,000,000 (999,000 of them seeded
# straight into the database). BOARD_LOAD_SEEDED changes the big board's seeded count.
set -euo pipefail
cd "$(dirname "$0")/.."
build/bench/board_load --accounts 1000 --requests 6000 --seconds 5
build/bench/board_load --accounts 1000 --seeded "${BOARD_LOAD_SEEDED:-999000}" --requests 6000 --seconds 5
