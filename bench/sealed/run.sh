#!/bin/sh
# Opening a sealed test, with one slot and with the last of eight, each beside
# libsodium's crypto_pwhash alone with the same parameters.
# Usage: bench/sealed/run.sh BUILD_DIR
exec "$1/bin/bench_sealed"
