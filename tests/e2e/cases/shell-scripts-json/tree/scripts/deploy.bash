#!/usr/bin/env bash
# shellcheck disable=SC2164

cd /tmp
# shellcheck disable=SC2035 # globs on purpose
rm *.log
