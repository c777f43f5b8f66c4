#!/usr/bin/env bash
# Runs an emscripten-built program under node (tests, the drovix command).
export NODE_PATH=/usr/share/nodejs
exec node --no-experimental-fetch "$@"
