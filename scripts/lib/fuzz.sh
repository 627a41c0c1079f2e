# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz/ and runs each for a short
# while on a scratch copy of its seeds (the seeds in the repository stay as they are).
run_fuzzers() {
  ensure_packages "$ROOT/scripts/packages-fuzz.txt"
  local out="${ZENTREL_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}" seconds="${ZENTREL_FUZZ_SECONDS:-30}"
  if [ ! -f "$out/build.ninja" ]; then
    CXX=clang++ cmake -S "$ROOT/fuzz" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake --build "$out" -j "$(jobs_count)"
  local seeds name corpus status
  for seeds in "$ROOT"/fuzz/seeds/*/; do
    name="$(basename "$seeds")"
    corpus="$(mktemp -d /tmp/zentrel-fuzz.XXXXXX)"
    echo "Fuzzing $name for ${seconds}s"
    status=0
    "$out/${name}_fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -artifact_prefix="$out/$name-" \
      "$corpus" "$seeds" >"$corpus.log" 2>&1 || status=$?
    grep -E "^(Done|SUMMARY|==[0-9]+==ERROR)" "$corpus.log" || true
    rm -rf "$corpus" "$corpus.log"
    if [ "$status" -ne 0 ]; then
      echo "error: the $name fuzzer found a fault; its input is in $out/$name-*" >&2
      return 1
    fi
  done
}
