#!/usr/bin/env bash
# Sets up the machine, builds everything and starts the program; arguments go to the program
# (a drawing to open, for example).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec "${BUILD_DIR:-build}/root/bin/Drafta" "$@"
