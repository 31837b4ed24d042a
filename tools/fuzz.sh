#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (build-fuzz/ unless
# FUZZ_BUILD_DIR says otherwise) and runs each over its seed corpus
# (fuzz/corpus/<name>/) and then a fixed number of fresh inputs. Any finding
# (a crash, a sanitizer report, a failed result check, a leak, a hang) fails
# the script; the input that caused it is printed in hex and kept under
# <build>/findings/.
#
#   tools/fuzz.sh                 every target, as CI runs them
#   tools/fuzz.sh profile jpeg    only these
#   FUZZ_SCALE=10 tools/fuzz.sh   ten times the runs
#   FUZZ_SEED=0 tools/fuzz.sh     fresh random inputs (CI uses a fixed seed)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
jobs=${JOBS:-$(nproc)}
scale=${FUZZ_SCALE:-1}
seed=${FUZZ_SEED:-1}

# Fresh runs per target after its seeds: about ten to twenty seconds each on
# a two-core machine. max_total_time bounds a slow machine.
declare -A runs=(
  [colour]=100000
  [treetext]=30000
  [jpeg]=60000
  [profile]=4000
  [typetree]=3000
  [cataloguefile]=4000
  [commandtext]=2000
)

tools/install-deps.sh
CC=${FUZZ_CC:-clang} CXX=${FUZZ_CXX:-clang++} cmake -S . -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLORY_BUILD_FUZZ=ON -DQUILLORY_BUILD_TESTS=OFF -DQUILLORY_BUILD_BENCH=OFF
cmake --build "$build_dir" -j"$jobs" --target fuzz

targets=("$@")
if ((${#targets[@]} == 0)); then
  for corpus in fuzz/corpus/*/; do targets+=("$(basename "$corpus")"); done
fi

findings="$root/$build_dir/findings"
mkdir -p "$findings"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()
for name in "${targets[@]}"; do
  binary="$root/$build_dir/fuzz/fuzz_$name"
  seeds="$root/fuzz/corpus/$name"
  if [[ ! -x $binary || ! -d $seeds ]]; then
    echo "fuzz: no target or no corpus for '$name'" >&2
    failed+=("$name")
    continue
  fi
  seed_count=$(find "$seeds" -type f | wc -l)
  total=$((seed_count + ${runs[$name]:-2000} * scale))
  dict=()
  [[ -f $root/fuzz/$name.dict ]] && dict=(-dict="$root/fuzz/$name.dict")
  # New inputs go to a scratch corpus; the seeds in the tree stay as they are.
  mkdir -p "$work/$name/corpus" "$work/$name/run"
  echo "fuzz: $name: $seed_count seeds, then up to $total runs in all"
  set +e
  (cd "$work/$name/run" && "$binary" -runs="$total" -seed="$seed" -timeout=25 \
    -rss_limit_mb=2560 -max_total_time=$((30 * scale)) -print_final_stats=1 \
    -artifact_prefix="$work/$name/" "${dict[@]}" "$work/$name/corpus" "$seeds") \
    >"$work/$name/log" 2>&1
  status=$?
  set -e
  grep -E '^(Done|stat::number_of_executed_units|stat::average_exec_per_sec)' "$work/$name/log" |
    sed "s/^/fuzz: $name: /" || true
  if ((status != 0)); then
    failed+=("$name")
    tail -n 60 "$work/$name/log"
    for artifact in "$work/$name"/crash-* "$work/$name"/leak-* "$work/$name"/timeout-* \
      "$work/$name"/oom-* "$work/$name"/slow-unit-*; do
      [[ -f $artifact ]] || continue
      cp "$artifact" "$findings/$name-$(basename "$artifact")"
      echo "fuzz: $name: finding kept as $findings/$name-$(basename "$artifact"):"
      od -An -tx1 -v "$artifact" | head -n 40
    done
  fi
done

if ((${#failed[@]} > 0)); then
  echo "fuzz: findings or failures in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: no findings in ${#targets[@]} targets"
