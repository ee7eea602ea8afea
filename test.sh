#!/usr/bin/env bash
# Installs what is missing, builds, starts a private PostgreSQL server for the
# shared-ledger tests, runs every test with CTest, then builds the Debian
# package, installs it, checks it and removes it again.
source "$(dirname "$0")/scripts/common.sh"
qm_install "${QM_PACKAGES[@]}" "${QM_PACKAGING[@]}" "${QM_TEST_TOOLS[@]}" postgresql
qm_build
source "$QM_ROOT/scripts/test-postgres.sh"
qm_start_postgres
(cd "$QM_BUILD" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" "$@")
"$QM_ROOT/scripts/test-package.sh"
