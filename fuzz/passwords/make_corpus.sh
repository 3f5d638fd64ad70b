#!/bin/sh
# Writes the seeds of the passwords fuzzer: a typed password on the first line,
# then a settings file as the tool writes it or as someone may write it by hand.
# Usage: fuzz/passwords/make_corpus.sh
set -eu
out="$(cd "$(dirname "$0")" && pwd)/corpus/passwords"
rm -rf "$out"
mkdir -p "$out"
salt=AAAAAAAAAAAAAAAAAAAAAA
hash=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA
ours="\$argon2id\$v=19\$m=8192,t=2,p=1\$$salt\$$hash"
printf 'jw\n[General]\nOperatorPasswords="%s"\n' "$ours" > "$out/argon2id_our_cost"
printf 'jw\n[General]\nOperatorPasswords="$argon2id$v=19$m=4194304,t=4000,p=8$%s$%s"\n' "$salt" "$hash" \
  > "$out/argon2id_huge_cost"
printf 'jw\r\n[General]\r\nOperatorPasswords=%s, %s\r\n' "$ours" "$ours" > "$out/hashes_without_quotes"
printf 'x\nOperatorPasswords="$argon2i$v=19$m=16384,t=2,p=1$c2FsdHNhbHQ$aGFzaA", not a hash, , "$$"\n' \
  > "$out/mixed_entries"
printf 'x\n; note\n[Other]\nOperatorPasswords=a\n[general]\n# OperatorPasswords=b\nOperatorPasswords = "a\\"b, c" , d\\,e\n' \
  > "$out/sections_comments_escapes"
printf 'оц\n[General]\nOther=1\n' > "$out/no_list"
