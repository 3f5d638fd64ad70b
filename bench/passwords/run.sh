#!/bin/sh
# A refused operator password against the default list and the worst list,
# each beside the verifications it may cost done by libsodium alone.
# Usage: bench/passwords/run.sh BUILD_DIR
exec "$1/bin/bench_passwords"
