#!/usr/bin/env bash
# Installs what is missing, builds, and writes the Debian package
# build/quillmere_<version>_amd64.deb (install it with
# sudo apt-get install ./build/quillmere_<version>_amd64.deb).
source "$(dirname "$0")/common.sh"
qm_install "${QM_PACKAGES[@]}" "${QM_PACKAGING[@]}"
qm_build
qm_package
echo "Package: $QM_DEB"
