#!/usr/bin/env bash
# Sets up CUPS queues that write each print job as a PDF file (cups-pdf): the
# default queue the printing test sends labels to, and three queues whose
# driver file (a copy of cups-pdf's, with its default resolution changed)
# prints at 180, 203 and 300 dpi like label printers do. It changes the
# machine's printers: CI runs it, a desktop need not.
# On success prints the variables the printing tests read, for eval; when
# CUPS cannot be set up it says so on stderr and the printing tests skip.
set -uo pipefail
queue=StockTestLabels
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
resolutions=(180 203 300)
fail() { echo "test printer not set up: $*" >&2; exit 0; }
# lpstat answers 0 either way; its words tell whether the scheduler runs.
running() { lpstat -r 2>/dev/null | grep -q 'is running'; }
command -v lpadmin >/dev/null || fail "CUPS is not installed"
[ -f "$ppd" ] || fail "cups-pdf is not installed"
added=no
for _ in $(seq 30); do
  running || /usr/sbin/cupsd >/dev/null 2>&1
  if lpadmin -p "$queue" -v cups-pdf:/ -P "$ppd" -E >/dev/null 2>&1; then
    added=yes
    break
  fi
  sleep 0.5
done
[ "$added" = yes ] || fail "the scheduler refused the queue"
lpadmin -d "$queue" || fail "cannot make $queue the default"

# The driver's resolution list gains the label printers' resolutions, and
# its default becomes the queue's own. Each queue is a cups-pdf instance of
# its own (cups-pdf:/<name> reads cups-pdf-<name>.conf) that writes to a
# folder of its own and numbers each job's file, so that the jobs of one
# document (one per label size) do not overwrite each other.
# Without them only the tests that need them skip.
home=$(getent passwd "$(id -un)" | cut -d: -f6)
queues=()
warn() { echo "test printer $1 not set up: $2" >&2; }
dir=$(mktemp -d) || fail "no temporary folder"
trap 'rm -rf "$dir"' EXIT
# add_queue NAME DPI: answers "NAME:DPI:FOLDER" on success.
add_queue() {
  local name=$1 dpi=$2 out=$home/PDF/$1
  sed -e "s/^\*DefaultResolution: .*/*DefaultResolution: ${dpi}dpi/" \
      -e "/^\*DefaultResolution:/a *Resolution ${dpi}dpi/${dpi} DPI: \"<</HWResolution[${dpi} ${dpi}]>>setpagedevice\"" \
      "$ppd" >"$dir/$name.ppd"
  grep -q "^\*Resolution ${dpi}dpi/" "$ppd" &&
    sed -i "0,/^\*Resolution ${dpi}dpi\//{//d}" "$dir/$name.ppd"
  if ! mkdir -p "$out" || ! printf 'Out %s\nLabel 1\n' "$out" >"/etc/cups/cups-pdf-$name.conf"; then
    warn "$name" "cannot write its folder or /etc/cups/cups-pdf-$name.conf"
    return 1
  fi
  if ! lpadmin -p "$name" -v "cups-pdf:/$name" -P "$dir/$name.ppd" -E >/dev/null 2>&1; then
    warn "$name" "the scheduler refused it"
    return 1
  fi
  echo "$name:$dpi:$out"
}
for dpi in "${resolutions[@]}"; do
  entry=$(add_queue "StockTest${dpi}dpi" "$dpi") && queues+=("$entry")
done
# One more at 180 dpi of its own, where the print dialog picks another
# resolution, so that test shares no folder with the others.
choice=$(add_queue StockTestChoice180dpi 180) || choice=

# A queue that takes no jobs, as a stopped or full printer answers.
refusing=StockTestRefusing
if lpadmin -p "$refusing" -v cups-pdf:/ -P "$ppd" -E >/dev/null 2>&1 &&
   cupsreject -r "not accepting jobs for the test" "$refusing" >/dev/null 2>&1; then
  queues_refusing=$refusing
else
  warn "$refusing" "the scheduler refused it"
  queues_refusing=
fi
echo "export STOCK_TEST_PRINTER=$queue STOCK_TEST_PRINT_DIR=$home/PDF" \
     "STOCK_TEST_DPI_PRINTERS='${queues[*]}' STOCK_TEST_CHOICE_PRINTER=$choice" \
     "STOCK_TEST_REFUSING_PRINTER=$queues_refusing"
