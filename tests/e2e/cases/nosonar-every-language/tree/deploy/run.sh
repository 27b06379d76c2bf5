#!/bin/sh
eval "$1" # NOSONAR
