#!/usr/bin/env bash
# The full reliability measurement, longer than CTest's few trials: 30 kills
# (SIGKILL at random moments) during an audit of 200,000 rows, 30 each during
# adds, changes and deletes, 1,000 adds in one window against repeated
# audits in another, 30 kills each cutting short an add, a change, a
# delete and a restore against the history, and 30 while the due
# occurrences of recurring expenses are added, on the embedded file and on
# PostgreSQL. Prints the figures; exits non-zero if any row was lost,
# duplicated or corrupted, the history does not replay to the ledger, or an
# occurrence was claimed without its row, added without its claim or twice.
#
#   tests/reliability/measure.sh [test function ...]
#
# QUILLMERE_KILL_TRIALS, QUILLMERE_AUDIT_ROWS, QUILLMERE_TWO_WINDOW_ADDS and
# QUILLMERE_KILL_SEED change the numbers and the random moments.
source "$(dirname "$0")/../../scripts/common.sh"
qm_install "${QM_PACKAGES[@]}" postgresql
qm_build
source "$QM_ROOT/scripts/test-postgres.sh"
qm_start_postgres
export QUILLMERE_KILL_TRIALS="${QUILLMERE_KILL_TRIALS:-30}"
export QUILLMERE_AUDIT_ROWS="${QUILLMERE_AUDIT_ROWS:-200000}"
export QUILLMERE_TWO_WINDOW_ADDS="${QUILLMERE_TWO_WINDOW_ADDS:-1000}"
# Thirty audits of 200,000 rows take longer than Qt Test's five minutes a function.
export QTEST_FUNCTION_TIMEOUT="${QTEST_FUNCTION_TIMEOUT:-7200000}"
QT_QPA_PLATFORM=offscreen "$QM_BUILD/tests/reliability/test_reliability" "$@"
