#!/usr/bin/env bash
# The collection ledcard.cards with the real engine: builds it with ansible-galaxy into a
# scratch folder, installs it from the tarball into a collections path of its own, checks that
# ansible-doc shows its modules and that their options are those documented, runs the sanity
# tests of ansible-test that run offline, and runs ansible-playbook against three "sites" on loopback
# (inventory.yml), each with its own ledcard-sim fleet:
#   1. fleet.yml brings sites a and b to the fields: changed, and only the cards that differed
#      are written (the emulators' counts) and hold the values (ledcardctl get --json);
#   2. fleet.yml again: changed=0, and no write sent;
#   3. the example playbook with other fields in --check --diff: the diff shown, nothing written;
#   4. fleet.yml on all three sites, site c's cards ignoring writes: that task fails with the
#      fields named, the other sites are unchanged;
#   5. card_info (facts.yml, and the example report.yml), and the module's reading of outputs
#      the emulators do not print (results.yml).
# Exits 77 (skipped) when ansible-playbook is not installed.
#
# Usage: run_playbooks.sh SOURCE_DIR BIN_DIR
set -euo pipefail
source_dir=$(realpath "$1")
bin=$(realpath "$2")
here=$source_dir/tests/ansible
examples=$source_dir/contrib/ansible/examples

for program in ansible-playbook ansible-galaxy ansible-doc; do
  if ! command -v "$program" >/dev/null; then
    echo "skipped: $program is not installed (scripts/deps.sh test installs ansible-core)"
    exit 77
  fi
done
# Ansible wants a UTF-8 locale.
export LC_ALL=C.UTF-8
# The modules run under the Python of the system, as on a site's PC.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)

work=$(mktemp -d)
declare -A sim_pid
stop_all() {
  for site in "${!sim_pid[@]}"; do kill -TERM "${sim_pid[$site]}" 2>/dev/null || true; done
  wait
  rm -rf "$work"
}
trap stop_all EXIT

# Nothing of the user's: no configuration file, no ~/.ansible, no other collection.
mkdir -p "$work/home"
: > "$work/ansible.cfg"
export HOME=$work/home ANSIBLE_CONFIG=$work/ansible.cfg ANSIBLE_LOCAL_TEMP=$work/tmp \
  ANSIBLE_REMOTE_TEMP=$work/tmp ANSIBLE_COLLECTIONS_PATH=$work/collections \
  ANSIBLE_COLLECTIONS_SCAN_SYS_PATH=false ANSIBLE_NOCOLOR=1 ANSIBLE_FORCE_COLOR=0 \
  ANSIBLE_STDOUT_CALLBACK=default ANSIBLE_DEPRECATION_WARNINGS=false
# The modules find ledcardctl on the PATH, as where the package is installed.
export PATH=$bin:$PATH

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# Site N's fleet: cards from 127.210.N.2, its state kept in the scratch folder between runs.
start_site() {
  local site=$1 cards=$2; shift 2
  local log=$work/sim-$site.log
  "$bin/ledcard-sim" --bind "127.210.$site.2" --cards "$cards" --state "$work/site-$site.json" \
    "$@" > "$log" 2>&1 &
  sim_pid[$site]=$!
  for _ in $(seq 1 200); do
    grep -q 'listening on' "$log" && return 0
    kill -0 "${sim_pid[$site]}" 2>/dev/null || break
    sleep 0.05
  done
  echo "the emulator of site $site did not start:"; cat "$log"
  exit 1
}
# Stops site N's fleet and sets `taken` to the writes it took, stored or ignored, from its
# summary (empty without one).
stop_site() {
  local site=$1 stored ignored
  kill -TERM "${sim_pid[$site]}" 2>/dev/null || true
  wait "${sim_pid[$site]}" || true
  unset "sim_pid[$site]"
  taken=
  read -r stored ignored < <(sed -n \
    's/^summary: .* writes=\([0-9]*\) ignored-writes=\([0-9]*\)\( .*\)\?$/\1 \2/p' \
    "$work/sim-$site.log") || true
  [ -z "$stored" ] || taken=$((stored + ignored))
}
expect_writes() {  # expect_writes SITE COUNT WHEN
  stop_site "$1"
  [ "$taken" = "$2" ] && return 0
  fail "$3: site $1's cards took ${taken:-no summary of} writes, expected $2; the emulator said:"
  sed 's/^/    /' "$work/sim-$1.log"
}

# ansible-playbook with the sites' inventory; its output in $work/NAME.log, its status in rc.
playbook() {
  local name=$1; shift
  rc=0
  ansible-playbook -i "$here/inventory.yml" -e "ansible_python_interpreter=$python" "$@" \
    > "$work/$name.log" 2>&1 || rc=$?
  echo "== $name: ansible-playbook $* (exit status $rc)"
}
show() { sed 's/^/    /' "$work/$1.log"; }
# The PLAY RECAP count KEY (ok, changed, failed...) of HOST in the output NAME.
recap() {
  sed -n "s/^$2 *: .* $3=\([0-9]*\) .*/\1/p" "$work/$1.log"
}
expect_recap() {  # expect_recap NAME HOST KEY VALUE
  local got
  got=$(recap "$1" "$2" "$3")
  [ "$got" = "$4" ] || { fail "$1: $2 $3=${got:-nothing}, expected $3=$4"; show "$1"; }
}
expect_output() {  # expect_output NAME TEXT: the output holds the line TEXT
  grep -qxF -- "$2" "$work/$1.log" || { fail "$1: no line \"$2\""; show "$1"; }
}
# The field FIELD of the card at IP of site N, as ledcardctl get --json prints it.
card_field() {
  "$bin/ledcardctl" --local "127.210.$1.1" --local-port 4410 get --ip "$2" --json |
    "$python" -c 'import json, sys; print(json.dumps(json.load(sys.stdin)[sys.argv[1]]))' "$3"
}
expect_fields() {  # expect_fields SITE WHEN WIDTH BRIGHTNESS BY-DOMAIN
  local ip
  for ip in "127.210.$1.2" "127.210.$1.3" "127.210.$1.4"; do
    local got="$(card_field "$1" "$ip" PixelWidth) $(card_field "$1" "$ip" DayBrightness)"
    got+=" $(card_field "$1" "$ip" ServerByDomain)"
    [ "$got" = "$3 $4 $5" ] ||
      fail "$2: card $ip reports PixelWidth, DayBrightness, ServerByDomain $got, expected $3 $4 $5"
  done
}

echo "== build and install the collection"
ansible-galaxy collection build "$source_dir/contrib/ansible/ledcard/cards" --output-path "$work/build" \
  > "$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
tarball=$(ls "$work"/build/ledcard-cards-*.tar.gz)
ansible-galaxy collection install --offline "$tarball" -p "$work/collections" > "$work/install.log" 2>&1 ||
  { cat "$work/install.log"; exit 1; }
echo "    $(basename "$tarball") installed"

for module in card card_info; do
  if ansible-doc -t module "ledcard.cards.$module" > "$work/doc-$module.log" 2>&1; then
    for text in "> LEDCARD.CARDS.${module^^}" "OPTIONS (= is mandatory):" "EXAMPLES:" "RETURN VALUES:"; do
      grep -qF -- "$text" "$work/doc-$module.log" || fail "ansible-doc ledcard.cards.$module: no \"$text\""
    done
  else
    fail "ansible-doc -t module ledcard.cards.$module:"; sed 's/^/    /' "$work/doc-$module.log"
  fi
done
grep -q '^= fields$' "$work/doc-card.log" || fail "ansible-doc ledcard.cards.card: fields is not shown as mandatory"
PYTHONPATH= "$python" "$here/argument_docs.py" "$work/collections" card card_info > "$work/argument-docs.log" ||
  { fail "the modules' options and their documentation disagree:"; sed 's/^/    /' "$work/argument-docs.log"; }

# ansible-test's sanity tests, those that run offline: the others (listed) make a virtual
# environment and download pip and their pinned requirements into it first.
if command -v ansible-test >/dev/null; then
  needs_downloads=(ansible-doc import pep8 pylint runtime-metadata validate-modules yamllint)
  version=$("$python" -c 'import sys; print("%d.%d" % sys.version_info[:2])')
  (cd "$work/collections/ansible_collections/ledcard/cards" &&
     ansible-test sanity --local --python "$version" "${needs_downloads[@]/#/--skip-test=}") \
    > "$work/sanity.log" 2>&1 || { fail "ansible-test sanity:"; sed 's/^/    /' "$work/sanity.log"; }
  echo "    ansible-test sanity: $(grep -c '^Running sanity test' "$work/sanity.log") tests passed," \
    "${#needs_downloads[@]} left out (${needs_downloads[*]}: they download their requirements)"
fi

# Runs a playbook on sites a and b and checks that it succeeded, each site's count of changed
# tasks and the writes each fleet took; then starts the fleets again for the next run.
run_on_two_sites() {  # NAME CHANGED-A CHANGED-B WRITES-A WRITES-B PLAYBOOK [ARGUMENTS...]
  local name=$1 changed_a=$2 changed_b=$3 writes_a=$4 writes_b=$5; shift 5
  playbook "$name" "$@" --limit site_a,site_b
  [ "$rc" = 0 ] || { fail "$name: the playbook failed"; show "$name"; }
  expect_recap "$name" site_a changed "$changed_a"
  expect_recap "$name" site_b changed "$changed_b"
  expect_writes 1 "$writes_a" "$name"
  expect_writes 2 "$writes_b" "$name"
  start_site 1 3
  start_site 2 3
}

start_site 1 3
start_site 2 3
# Card 127.210.1.3 holds site a's fields already; the first run leaves it unwritten.
"$bin/ledcardctl" --local 127.210.1.1 --local-port 4410 apply --ip 127.210.1.3 --delay-ms 20 \
  --interval-ms 60 PixelWidth=96 PixelHeight=48 DayBrightness=3 ServerByDomain=true \
  ServerDomain=signs.test > /dev/null
expect_writes 1 1 "the card prepared"
start_site 1 3

run_on_two_sites first 1 1 2 3 "$here/fleet.yml"
expect_fields 1 "after the first run" 96 3 true
expect_fields 2 "after the first run" 96 5 true

run_on_two_sites second 0 0 0 0 "$here/fleet.yml"

cat > "$work/wider.yml" <<'EOF'
ledcard_fields: {PixelWidth: 128, PixelHeight: 48, DayBrightness: 3, ServerByDomain: true,
                 ServerDomain: signs.test}
EOF
run_on_two_sites check 1 1 0 0 "$examples/site.yml" --check --diff -e "@$work/wider.yml"
for card in 1 2 3; do
  expect_output check "--- before: 127.210.1.$((card + 1)) (02:4C:43:00:00:0$card)"
  expect_output check "--- before: 02:4C:43:00:00:0$card"
done
minus=$(grep -cx -- '-PixelWidth: 96' "$work/check.log" || true)
plus=$(grep -cx -- '+PixelWidth: 128' "$work/check.log" || true)
[ "$minus $plus" = "6 6" ] ||
  { fail "check: the diff shows PixelWidth 96 -> 128 for $minus and $plus of the 6 cards"; show check; }
grep -q 'DayBrightness' "$work/check.log" && fail "check: the diff shows a field that does not change"
expect_fields 1 "after the run in check mode" 96 3 true

start_site 3 2 --ignore-writes
playbook ignored "$here/fleet.yml"
[ "$rc" = 2 ] || fail "the run with site c's cards ignoring writes ended $rc, expected 2 (a host failed)"
expect_recap ignored site_a changed 0
expect_recap ignored site_b failed 0
expect_recap ignored site_c failed 1
# The message of the failure, with every field written against what the card reported.
message=$(sed -n 's/^fatal: \[site_c\]: FAILED! => .*"msg": "\([^"]*\)".*/\1/p' "$work/ignored.log")
for text in "2 of 2 cards not brought to the fields: 127.210.3.2: not confirmed: " \
            "; 127.210.3.3: not confirmed: " "PixelWidth written 96, card reports 64" \
            "ServerByDomain written true, card reports false"; do
  [[ "$message" == *"$text"* ]] || { fail "ignored: the failure does not say \"$text\""; show ignored; }
done
expect_writes 3 2 "the run with cards ignoring writes"
expect_writes 1 0 "the run with site c"
expect_writes 2 0 "the run with site c"
start_site 1 3
start_site 2 3

playbook facts "$here/facts.yml" -e "ledcard_executable=$bin/ledcardctl"
[ "$rc" = 0 ] || { fail "card_info (facts.yml)"; show facts; }
playbook report "$examples/report.yml" --limit site_b
[ "$rc" = 0 ] || { fail "card_info (the example report.yml)"; show report; }
for mac in 01 02 03; do
  grep -qF "\"msg\": \"02:4C:43:00:00:$mac: 96x48 at 127.210.2.$((10#$mac + 1))\"" "$work/report.log" ||
    { fail "report: no line of card 02:4C:43:00:00:$mac"; show report; }
done
playbook results "$here/results.yml" -e "ledcard_work=$work"
[ "$rc" = 0 ] || { fail "the module's reading of ledcardctl's outputs (results.yml)"; show results; }

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "all checks passed"
