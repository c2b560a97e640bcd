#!/usr/bin/env bash
# Sets up a CUPS queue that writes each print job as a PDF file (cups-pdf) and
# makes it the default printer, so the printing test sends real jobs through
# CUPS. It changes the machine's printers: CI runs it, a desktop need not.
# On success prints the two variables the printing test reads, for eval; when
# CUPS cannot be set up it says so on stderr and the printing test skips.
set -uo pipefail
queue=StockTestLabels
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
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
home=$(getent passwd "$(id -un)" | cut -d: -f6)
echo "export STOCK_TEST_PRINTER=$queue STOCK_TEST_PRINT_DIR=$home/PDF"
