#!/bin/sh
# wordwarden: ignore[tone] the script quotes
# a log line
# shellcheck disable=SC2086
echo $X
