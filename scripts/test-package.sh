#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian, installs it on this
# machine with apt-get, checks the installed programs, menu entry and
# metadata, and removes the package again; the removal also runs when a check
# fails. A quillmere package that was installed before the test stays
# installed (at this build). Needs root, or sudo.
source "$(dirname "$0")/common.sh"
qm_install "${QM_PACKAGES[@]}" "${QM_PACKAGING[@]}"
qm_build
qm_package

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=600)
fail() {
    echo "test-package: FAILED: $*" >&2
    exit 1
}
installed() {
    dpkg-query -W -f='${Status}' quillmere 2>/dev/null | grep -q "install ok installed"
}

# The package is one per machine: one package test at a time.
exec 9>/tmp/quillmere-package-test.lock
flock 9

version="$(dpkg-deb -f "$QM_DEB" Version)"
echo "== $QM_DEB"
outside="$(dpkg-deb -c "$QM_DEB" | awk '{print $6}' | grep -v -e '^\./$' -e '^\./usr/' || true)"
[ -z "$outside" ] || fail "files outside /usr: $outside"

echo "== lintian"
lintian --fail-on error "$QM_DEB" || fail "lintian reports errors"

work="$(mktemp -d /tmp/quillmere-package-XXXXXX)"
ours=false
was_installed=false
installed && was_installed=true
remove_ours() {
    if $ours; then
        ours=false
        "${apt[@]}" remove quillmere >/dev/null
    fi
}
trap 'remove_ours; rm -rf "$work"' EXIT

echo "== apt-get install $QM_DEB"
$was_installed || ours=true
"${apt[@]}" install "$QM_DEB" >/dev/null
installed || fail "the package did not install"
files="$(dpkg -L quillmere)"

echo "== desktop-file-validate, appstreamcli"
desktop-file-validate /usr/share/applications/quillmere.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net /usr/share/metainfo/org.example.quillmere.metainfo.xml ||
    fail "appstreamcli validate"
for size in 16x16 32x32 48x48 128x128 256x256; do
    [ -f "/usr/share/icons/hicolor/$size/apps/quillmere.png" ] || fail "no $size icon"
done
[ -f /usr/share/icons/hicolor/scalable/apps/quillmere.svg ] || fail "no scalable icon"

echo "== the installed programs"
# They run from the installed files alone: away from the source tree, and
# without naming it anywhere.
cd "$work"
if grep -l -F "$QM_ROOT" /usr/bin/quillmere /usr/bin/quillmere-setup /usr/bin/quillmere-start; then
    fail "an installed program names the source tree"
fi
[ "$(quillmere --version)" = "quillmere $version" ] || fail "quillmere --version"
[ "$(quillmere-start --version)" = "quillmere-start $version" ] || fail "quillmere-start --version"
[ "$(quillmere-setup --version)" = "quillmere-setup $version" ] || fail "quillmere-setup --version"
quillmere-setup --help | grep -q -e '--code' || fail "quillmere-setup --help"

# quillmere-start as the menu runs it, offscreen, on a new install folder and
# no ODBC data source: the window probe answers the first-start box and
# closes the window once it shows.
mkdir -p "$work/odbc"
touch "$work/odbc/odbcinst.ini" "$work/odbc/odbc.ini"
start() {
    env FERNCASK_HOME="$work/ferncask" ODBCSYSINI="$work/odbc" ODBCINI="$work/odbc/odbc.ini" \
        QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH="$QM_BUILD/tests/launcher/plugins" \
        QT_QPA_GENERIC_PLUGINS="quillmereprobe:$work/$1.log" \
        timeout 120 quillmere-start >"$work/$1.out" 2>&1 || fail "quillmere-start: $(cat "$work/$1.out")"
    touch "$work/$1.log"
}
tab=$'\t'
start first
grep -q "^box${tab}Quillmere${tab}information${tab}已新建账本。.*初始授权码：1234" "$work/first.log" ||
    fail "no first-start box with the code: $(cat "$work/first.log")"
grep -q "^window${tab}Quillmere \[.*ver: 1.5\]${tab}16,32,48,128,256$" "$work/first.log" ||
    fail "the window did not show with its icon: $(cat "$work/first.log")"
[ -f "$work/ferncask/dateinfo.db" ] || fail "the first start made no ledger"
start second
grep -q "^box" "$work/second.log" && fail "a box at the second start: $(cat "$work/second.log")"
grep -q "^window" "$work/second.log" || fail "no window at the second start"
cd "$QM_ROOT"

if $ours; then
    echo "== apt-get remove quillmere"
    remove_ours
    installed && fail "the package is still installed"
    while IFS= read -r path; do
        if [ -e "$path" ] && { [ ! -d "$path" ] || [[ "$path" == *quillmere* ]]; }; then
            fail "left behind: $path"
        fi
    done <<<"$files"
else
    echo "quillmere was installed before this test: it stays installed, now at $version"
fi
echo "test-package: $QM_DEB passed"
