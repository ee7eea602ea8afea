# Shared by run.sh, test.sh and the package scripts: the Debian packages
# Quillmere needs, the build, and the Debian package.
set -euo pipefail

QM_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QM_BUILD="${QM_BUILD:-$QM_ROOT/build}"

QM_PACKAGES=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev libqt6sql6-sqlite libqt6sql6-odbc qt6-charts-dev libqt6opengl6-dev
    qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
    unixodbc unixodbc-dev odbc-postgresql libsqliteodbc libpq-dev
    libsodium-dev libsqlite3-dev libfluidsynth-dev libasound2-dev timgm6mb-soundfont fonts-noto-cjk
)

# Only the tests and the benchmark need these: pdftotext reads the statements
# back, sqlite3's own CSV export and import are the benchmark's yardstick, and
# clang's libFuzzer builds the fuzz targets that CTest runs.
QM_TEST_TOOLS=(poppler-utils sqlite3 clang libclang-rt-14-dev)

# Building the Debian package and checking it (scripts/build-package.sh, test.sh).
QM_PACKAGING=(dpkg-dev file lintian desktop-file-utils appstream)

qm_install() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing Debian packages: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

qm_build() {
    cmake -S "$QM_ROOT" -B "$QM_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$QM_BUILD" -j "$(nproc)"
}

# Writes the Debian package of the built tree; QM_DEB is its path.
qm_package() {
    rm -f "$QM_BUILD"/quillmere_*.deb
    (cd "$QM_BUILD" && cpack -G DEB >/dev/null)
    QM_DEB="$(ls "$QM_BUILD"/quillmere_*_amd64.deb)"
}
