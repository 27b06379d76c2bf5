#!/bin/sh
echo start
# shellcheck disable=SC2086
echo $1
