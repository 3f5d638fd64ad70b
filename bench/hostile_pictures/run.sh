#!/bin/sh
# Hostile pictures shown in the question box in turn: the time each takes to
# appear or be refused, its helper's processor time against its budget, and
# the peak memory of the process that shows them; honest large pictures
# beside them; all of it again at 20 % of one core (a control group when this
# runs as root, else a stop/continue duty cycle).
# Usage: bench/hostile_pictures/run.sh BUILD_DIR
exec "$1/bin/bench_hostile_pictures"
