#!/usr/bin/env bash
# Sets up a CUPS queue that writes each print job as a PDF file (cups-pdf) and
# makes it the default printer, so the printing test sends real jobs through
# CUPS. It changes the machine's printers: CI runs it, a desktop need not.
# On success prints the two variables the printing test reads, for eval; when
# CUPS cannot be set up it says so on stderr and the printing test skips.
set -uo pipefail
queue=StockTestLabels
fail() { echo "test printer not set up: $*" >&2; exit 0; }
command -v lpadmin >/dev/null || fail "CUPS is not installed"
if ! lpstat -r >/dev/null 2>&1; then
  /usr/sbin/cupsd || fail "cupsd did not start"
  for _ in $(seq 50); do lpstat -r >/dev/null 2>&1 && break; sleep 0.2; done
fi
ppd=$(lpinfo -m 2>/dev/null | awk '/cups-pdf\/CUPS-PDF_opt.ppd/ {print $1; exit}')
[ -n "$ppd" ] || fail "no cups-pdf driver"
lpadmin -p "$queue" -v cups-pdf:/ -m "$ppd" -E 2>/dev/null || fail "lpadmin refused the queue"
lpadmin -d "$queue" || fail "cannot make $queue the default"
home=$(getent passwd "$(id -un)" | cut -d: -f6)
echo "export STOCK_TEST_PRINTER=$queue STOCK_TEST_PRINT_DIR=$home/PDF"
