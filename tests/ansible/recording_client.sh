#!/bin/sh
# Stands in for ledcardctl where the test needs an output it cannot make an emulator print:
# writes its arguments, one a line, to $LEDCARD_ARGUMENTS, prints the file $LEDCARD_PRINT and
# $LEDCARD_ERROR on standard error, and exits with $LEDCARD_STATUS.
printf '%s\n' "$@" > "$LEDCARD_ARGUMENTS"
cat "$LEDCARD_PRINT"
[ -z "${LEDCARD_ERROR:-}" ] || echo "$LEDCARD_ERROR" >&2
exit "$LEDCARD_STATUS"
