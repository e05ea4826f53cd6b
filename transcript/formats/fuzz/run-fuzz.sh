#!/usr/bin/env bash
# The fuzz runs of the RTF and plain-text readers (scripts/run-fuzz.sh runs every target).
#   transcript/formats/fuzz/run-fuzz.sh [seconds per target, default 60]
exec "$(dirname "$0")/../../../scripts/run-fuzz.sh" "${1:-60}" fuzz_rtf fuzz_txt
