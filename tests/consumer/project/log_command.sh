#!/bin/sh
# log_command.sh LOG COMMAND...: appends COMMAND to LOG, then runs it.
log="$1"
shift
echo "$*" >>"$log"
exec "$@"
