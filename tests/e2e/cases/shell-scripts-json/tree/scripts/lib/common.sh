# Sourced by build.sh; no code of its own.
# shellcheck shell=bash
# shellcheck disable=SC2148
# shellcheck disable=SC2034 extra words
