#!/usr/bin/env bash
# One-line mutants of the flow, popup, reward and advert code, and which the suites miss.
#   scripts/mutants.sh --list                 every mutant, with its id
#   scripts/mutants.sh --sample 200 --seed 1  a reproducible sample (docs/mutants.md)
#   scripts/mutants.sh --only m1234abcd,...   chosen mutants
#   scripts/mutants.sh --rerun build/mutants/last.json   the survivors of an earlier run
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -f /work/wt/env.sh && -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ]]; then source /work/wt/env.sh; fi
exec python3 scripts/mutants.py "$@"
