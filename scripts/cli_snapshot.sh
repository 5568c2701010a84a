#!/bin/bash
# Runs a fixed list of command-line runs (every command family, successes and failures) on a
# fresh demo folder and records each run's stdout, stderr and exit status, and the data files
# after the run, so that two builds can be compared byte for byte:
#   scripts/cli_snapshot.sh BUILD/src/zentrix-cli OUT && diff -r OUT_BEFORE OUT
set -u
cli=$(realpath "$1")
out=$(realpath -m "$2")
rm -rf "$out" && mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dir="$work/data"
mkdir -p "$dir"
cd "$work"
export LC_ALL=ru_RU.UTF-8 TZ=UTC
n=0
run() {
    n=$((n + 1))
    local tag
    tag=$(printf '%03d' "$n")
    printf "%s\n" "$*" | sed "s|$work|WORK|g" >"$out/$tag.cmd"
    "$cli" --dir "$dir" --lock-wait 0 "$@" >"$out/$tag.out" 2>"$out/$tag.err" </dev/null
    echo $? >"$out/$tag.rc"
    # Paths of the temporary folder are not part of the output.
    sed -i "s|$work|WORK|g" "$out/$tag.out" "$out/$tag.err"
}

run game
run draws list
run demo --draws 400 --seed 7
run demo --draws 400 --seed 7
run demo --draws 300 --seed 3 --force
run draws list
run draws add 301 "1;2;3;4;5;6;7;8;2" --date "01.02.2026 10:00"
run draws add 302 "1;2;3;4;5;6;7;7;2"
run draws edit 301 "2;3;4;5;6;7;8;9;1"
run draws delete 302 --yes
run draws delete 301 --yes
run draws export draws.csv
run draws import draws.csv
run draws import missing.csv
run config show
run config set GLOBAL MatrixCols 5
run config set GLOBAL MatrixCols 999
run config set NOSUCH Key 1
run stats list
run stats table NUMS --window 100
run stats table EVEN --window 200 --order 2:desc
run stats table KNM4 --window 50 --offset 3 --sorted
run stats table NOSUCH
run stats help NUMS
run combs generate --mode 0 --out all.lcv
run combs generate --mode 2 --param "1;2;3;4;5;6;7;8;9;10" --out mine.lcv
run combs remove-drawn 5 --in mine.lcv --out mine2.lcv
run combs filter EVEN --window 100 --keep --values 4:4 5:3 --in mine.lcv --out even.lcv
run combs filter EVEN --window 100 --keep --values 99 --in mine.lcv --out bad.lcv
run views card
run views scheme
run views compare --windows 10,50
run views weekdays
run views repeats
run views sums
run views graph SUMS --window 50
run views filter card 1-5:1-2 --keep --in mine.lcv --out card.lcv
run scenario show
run scenario add "FULL#FIRST|TSD1#SUMS:10#LMV:3#SF:1|||||||первая"
run scenario add "CURR#FIRST|TSD1#EVEN:10#LMV:2#SF:1|||||||вторая"
run scenario add ""
run scenario add "BAD|x"
run scenario show
run scenario save work.lsc
run scenario forecast
run scenario test --passes 10 --threads 1 --seed 5
run scenario test --passes 0
run stakes list
run stakes add "1;2;3;4;5;6;7;8" --offset 2
run stakes add "1;2;3;4;5;6;7;7"
run stakes random --count 3 --seed 4
run stakes from-list even.lcv
run stakes check
run stakes list
run ratings list
run ratings rebuild --yes
run ratings export ratings.csv
run ratings to-scenario 1
run ratings significance --seed 3 --resamples 200
run regular add --start "1;2;3;4;5;6;7;8" --step 1
run regular list
run regular stake 1
run regular test 1 --passes 5
run regular delete 1 --yes
run systems list
run systems generate --numbers 10 --guarantee 3-if-3 --seconds 0
run systems list
run systems check mine.lcv
run systems play --list mine.lcv --whole
run stakes delete --where "<" 2 --yes
run stakes delete --all --yes
run export stats --method NUMS --window 100 --out nums.xlsx
run export draws --out "$dir/Zentrix_8x20.ldr"
run prefetch build NUMS
run help
run help cli
run config set SERVICES SiteUrl http://127.0.0.1:9/
run draws download
run config set SERVICES CatalogUrl http://127.0.0.1:9/
run catalog list
run systems catalog
run update check
run scenario clear --yes
run scenario open work.lsc
run scenario append work.lsc
run scenario delete 1 2 --yes
run scenario show
run nosuch
# New formulas whose full-set files cannot be written (a file stands where their folder goes).
rm -rf "$dir/Prefetchs" && : >"$dir/Prefetchs"
run config set SHREDDING Formula1 "n1*n2"
rm -f "$dir/Prefetchs"
run config set PROXY ProxyPort 0
run config set PROXY ProxyPort 3128
run config set PROXY ProxyPassword secret
run config set PROXY NoSuchKey 1
run config show
for f in "$dir"/Zentrix_8x20.* "$work"/*.csv "$work"/*.lcv "$work"/*.lsc; do
    [ -f "$f" ] || continue
    cp "$f" "$out/file_$(basename "$f")"
done
# Each run makes its own computer id and account key.
[ -f "$out/file_Zentrix_8x20.ini" ] && sed -i '/^ComputerId=\|^AccountKey=/d' "$out/file_Zentrix_8x20.ini"
sed -i 's/^USER\tComputerId\t.\+$/USER\tComputerId\t(made by the run)/' "$out"/*.out
exit 0
