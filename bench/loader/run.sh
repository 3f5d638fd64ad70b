#!/bin/sh
exec "$1/bin/load_bench"
