#!/usr/bin/env bash
# Installs what is missing, builds, creates the install folder on first use
# (and completes an older one), and opens Quillmere. Extra arguments go to
# quillmere-setup (for example: ./run.sh --code 8642 --people 4 --member 张三);
# on an existing install it adds missing members and says which options it
# did not apply.
source "$(dirname "$0")/scripts/common.sh"
qm_install "${QM_PACKAGES[@]}"
qm_build
# Setup only adds what is missing. Its "found" lines are hidden; what it
# created, changed or did not apply is shown. A setup that fails stops here
# with its message.
report="$("$QM_BUILD/setup/quillmere-setup" "$@")"
printf '%s\n' "$report" | grep -v '^  found:' || true
exec "$QM_BUILD/quillmere"
