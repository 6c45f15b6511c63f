#!/usr/bin/env bash
# Installs the Debian packages a task needs, only those missing, so a second run is quick.
#   scripts/deps.sh run|test|bench
set -euo pipefail

# libssl3: Qt loads OpenSSL at run time for TLS; openssl: the tests make their certificates.
# qtkeychain-qt6-dev and libsecret-1-0 (which QtKeychain loads at run time): remembered passwords
# go to the desktop's keyring. The keyring tests run a private gnome-keyring-daemon in a D-Bus
# session of their own (dbus-run-session from dbus-bin, the bus from dbus-daemon).
run_packages=(cmake ninja-build g++ qt6-base-dev qt6-svg-dev libssl3 qtkeychain-qt6-dev
              libsecret-1-0)
test_packages=("${run_packages[@]}" clang libclang-rt-14-dev libgtest-dev xvfb xauth imagemagick
               dovecot-pop3d python3-aiosmtpd openssl gnome-keyring dbus-bin dbus-daemon)
bench_packages=("${test_packages[@]}" libbenchmark-dev libgmime-3.0-dev pkg-config)

case "${1:-}" in
    run) wanted=("${run_packages[@]}") ;;
    test) wanted=("${test_packages[@]}") ;;
    bench) wanted=("${bench_packages[@]}") ;;
    *) echo "usage: $0 run|test|bench" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
