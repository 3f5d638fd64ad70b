#!/bin/sh
# kvarel-check's exit codes: 0 loads, 1 broken, 2 unopenable file or bad arguments.
# A name that is no regular file is answered at once, never waited on.
check="$1"
demo="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf 'Intro\r\n.\r\n.\r\nT\r\n1x\r\n' > "$tmp/broken.tst"
fail=0
expect() {
  want=$1; shift
  timeout 10 "$@" > "$tmp/out" 2>&1
  got=$?
  if [ "$got" != "$want" ]; then echo "expected $want, got $got: $*"; cat "$tmp/out"; fail=1; fi
}
expect 0 "$check" "$demo"
expect 0 "$check" --json --seed 3 "$demo"
expect 1 "$check" "$tmp/broken.tst"
expect 1 "$check" --json "$tmp/broken.tst"
expect 2 "$check" "$tmp/missing.tst"
mkdir "$tmp/folder.tst"
mkfifo "$tmp/pipe.tst"
ln -s /dev/zero "$tmp/zero.tst"
truncate -s 64M "$tmp/large.tst" && printf x >> "$tmp/large.tst"
for case in "folder.tst:это папка, а не файл" "pipe.tst:это именованный канал, а не обычный файл" \
            "zero.tst:это устройство, а не обычный файл" "large.tst:он больше 64 МБ" "missing.tst:его нет"; do
  name=${case%%:*}
  expect 2 "$check" "$tmp/$name"
  grep -qF "kvarel-check: не удаётся открыть файл $tmp/$name: ${case#*:}" "$tmp/out" || {
    echo "no reason for $name:"; cat "$tmp/out"; fail=1; }
done
expect 2 "$check"
expect 2 "$check" --seed x "$demo"
expect 2 "$check" --bogus "$demo"
expect 0 "$check" --help
"$check" --json "$tmp/broken.tst" | grep -q '"ok":false,"error":"Invalid numeric input"' || { echo "json error missing"; fail=1; }
# An options file beside the test: a mistake in it, or one that is no regular
# file, is the test not loading, told at once.
mkdir "$tmp/opt"
cp "$demo" "$tmp/opt/Test.tst"
expect 0 "$check" "$tmp/opt/Test.tst"
printf 'ответы: перемешать\r\n' > "$tmp/opt/Test.opt"
expect 0 "$check" --seed 5 "$tmp/opt/Test.tst"
printf 'раздел А\r\nзадать 1\r\n' > "$tmp/opt/Test.opt"
expect 1 "$check" "$tmp/opt/Test.tst"
grep -qF 'Test.opt, строка 1: в разделе «А» нет строки «вопросы»' "$tmp/out" || { echo "no options mistake:"; cat "$tmp/out"; fail=1; }
rm "$tmp/opt/Test.opt"
mkfifo "$tmp/opt/Test.opt"
expect 1 "$check" "$tmp/opt/Test.tst"
grep -qF 'Test.opt: это именованный канал, а не обычный файл' "$tmp/out" || { echo "no options reason:"; cat "$tmp/out"; fail=1; }
exit $fail
