#!/usr/bin/env bash
# Installs every Debian package listed in scripts/packages.txt.
# Does nothing when all of them are present; runs apt-get update once otherwise,
# waits for another apt process to release its lock, and uses sudo when not root.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mapfile -t wanted < <(grep -vE '^\s*(#|$)' "$here/packages.txt" | awk '{print $1}')

missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done
if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  sudo=(sudo)
fi

wait_for_apt() {
  command -v fuser >/dev/null 2>&1 || return 0
  local waited=0
  while fuser /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock >/dev/null 2>&1; do
    if (( waited == 0 )); then echo "setup: waiting for another apt process to finish..."; fi
    sleep 3
    waited=$((waited + 3))
    if (( waited > 600 )); then echo "setup: apt is still locked after 10 minutes" >&2; return 1; fi
  done
}

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
wait_for_apt
"${sudo[@]}" apt-get update -qq -o DPkg::Lock::Timeout=600
wait_for_apt
"${sudo[@]}" apt-get install -y -qq \
  -o DPkg::Lock::Timeout=600 "${missing[@]}"
