#!/bin/sh
build=$(cd "$1" && pwd)
exec "$build/bin/load_bench"
