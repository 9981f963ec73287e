#!/usr/bin/env bash
# Compares two screen dumps (25 rows of characters, 25 rows of attributes in
# hex, the cursor line) of the same scenario: a DOS machine's (DOSBox's or
# FreeDOS's) and the host's.
#   compare_screens.sh MODE DOS_DUMP HOST_DUMP [dosbox|freecom]
# The last word names the DOS machine's command interpreter (dosbox when
# left out). MODE says which rows count, because the command interpreters
# print different messages (DOSBox's COPY lists each file with a leading
# blank and ends "N File(s) copied.", MS-DOS's lists the files with their
# paths and ends "N file(s) copied", FreeCOM's shows each copy as "SOURCE
# =>> TARGET", each DEL ends "one file removed." and a full disk gives
# "Unable to write to file '...'" where MS-DOS says "Insufficient disk
# space"), and those messages scroll the screen:
#   all         every row, its characters and attributes.
#   except:N    every row but row N, for a row where DOSBox's console
#               differs from DOS's own (see scenarios.txt).
#   except:N:C  every cell but the character at row N, column C (its
#               attribute is still compared), for one such cell.
#   rows:A-B    rows A to B only, columns 0 to 78: the rows the program drew
#               after the last interpreter message; the rows above were
#               scrolled by the interpreters' different messages. Column 79
#               is left out because the program clears a row only up to
#               column 78, so what stands there was left by the scrolled text.
#   flow        the text flowing through standard output: rows that are an
#               interpreter's message are left out of both screens, and the
#               remaining rows are compared from the bottom up, as far as the
#               shorter of the two reaches (what the longer messages pushed
#               off the top is on one screen only).
# The cursor line is compared in every mode. Exit code 1 on a difference.
set -euo pipefail
mode=$1
dosbox=$2
host=$3
interpreter=${4:-dosbox}

# Interpreter messages, as extended regular expressions.
DOSBOX_MESSAGES='^ [^ ]+ *$|^ +[0-9]+ File\(s\) copied\. *$'
MSDOS_MESSAGES='^[A-Z]:\\[^ ]+ *$|^ +[0-9]+ file\(s\) copied *$|^Insufficient disk space *$'
FREECOM_MESSAGES='^[^ ]+ =>> [^ ]+ *$|^(no|one|[0-9]+) files? removed\. *$|^Unable to write to file '"'"
case $interpreter in
  dosbox)
    DOS_MESSAGES=$DOSBOX_MESSAGES
    DOS_NAME=DOSBox
    ;;
  freecom)
    DOS_MESSAGES=$FREECOM_MESSAGES
    DOS_NAME=FreeDOS
    ;;
  *)
    echo "unknown interpreter $interpreter" >&2
    exit 2
    ;;
esac
COMMON_MESSAGES='^(File not found|Path not found|Access denied|Unable to create directory|Duplicate file name or file not found)'

# rows DUMP: "characters<TAB>attributes" for each of the 25 rows. A blank
# cell shows only its background, so of its attribute only the background
# (bits 4-6) is kept: the foreground bits of a cleared cell are whatever
# stood there before, and so depend on how far the interpreters' messages
# scrolled.
rows() {
  paste <(sed -n 1,25p "$1") <(sed -n 26,50p "$1") | LC_ALL=C awk -F'\t' '
    BEGIN { hex = "0123456789ABCDEF" }
    {
      attributes = ""
      for (i = 1; i <= length($1); i++) {
        pair = substr($2, 2 * i - 1, 2)
        c = substr($1, i, 1)
        if (c == " " || c == "") {
          background = (index(hex, substr(pair, 1, 1)) - 1) % 8
          pair = substr(hex, background + 1, 1) "0"
        }
        attributes = attributes pair
      }
      print $1 "\t" attributes
    }'
}

# own_rows PATTERN ROWS: the rows whose characters do not match PATTERN.
own_rows() { messages=$1 LC_ALL=C awk -F'\t' '$1 !~ ENVIRON["messages"]' "$2"; }

failed=0
report() {
  echo "DIFFERENCE: $1 (- $DOS_NAME, + host):" >&2
  diff -u "$2" "$3" | sed 's/\t.*//' >&2 || true
  failed=1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rows "$dosbox" >"$work/dosbox"
rows "$host" >"$work/host"

case "$mode" in
  all)
    cmp -s "$work/dosbox" "$work/host" || report "screen rows" "$work/dosbox" "$work/host"
    ;;
  except:*:*)
    cell=${mode#except:}
    # leave_out_cell: the rows with that one character made a dot.
    leave_out_cell() {
      row=$((${cell%:*} + 1)) column=$((${cell#*:} + 1)) LC_ALL=C awk -F'\t' '
        NR == ENVIRON["row"] {
          at = ENVIRON["column"]
          $1 = substr($1, 1, at - 1) "." substr($1, at + 1)
        }
        { print $1 "\t" $2 }'
    }
    leave_out_cell <"$work/dosbox" >"$work/dosbox.part"
    leave_out_cell <"$work/host" >"$work/host.part"
    cmp -s "$work/dosbox.part" "$work/host.part" ||
      report "screen rows but the character at ${cell/:/, }" "$work/dosbox.part" "$work/host.part"
    ;;
  except:*)
    skipped=$((${mode#except:} + 1))
    sed "${skipped}d" "$work/dosbox" >"$work/dosbox.part"
    sed "${skipped}d" "$work/host" >"$work/host.part"
    cmp -s "$work/dosbox.part" "$work/host.part" ||
      report "screen rows but ${mode#except:}" "$work/dosbox.part" "$work/host.part"
    ;;
  rows:*)
    range=${mode#rows:}
    first=$((${range%-*} + 1))
    last=$((${range#*-} + 1))
    up_to_column_78() { LC_ALL=C awk -F'\t' '{ print substr($1, 1, 79) "\t" substr($2, 1, 158) }'; }
    sed -n "${first},${last}p" "$work/dosbox" | up_to_column_78 >"$work/dosbox.part"
    sed -n "${first},${last}p" "$work/host" | up_to_column_78 >"$work/host.part"
    cmp -s "$work/dosbox.part" "$work/host.part" ||
      report "screen rows $range" "$work/dosbox.part" "$work/host.part"
    ;;
  flow)
    own_rows "$DOS_MESSAGES|$COMMON_MESSAGES" "$work/dosbox" >"$work/dosbox.own"
    own_rows "$MSDOS_MESSAGES|$COMMON_MESSAGES" "$work/host" >"$work/host.own"
    count=$(wc -l <"$work/dosbox.own")
    host_count=$(wc -l <"$work/host.own")
    if [ "$host_count" -lt "$count" ]; then count=$host_count; fi
    tail -n "$count" "$work/dosbox.own" >"$work/dosbox.part"
    tail -n "$count" "$work/host.own" >"$work/host.part"
    cmp -s "$work/dosbox.part" "$work/host.part" ||
      report "the program's own rows ($count from the bottom)" "$work/dosbox.part" "$work/host.part"
    ;;
  *)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac
if [ "$(sed -n 51p "$dosbox")" != "$(sed -n 51p "$host")" ]; then
  echo "DIFFERENCE: cursor: $DOS_NAME '$(sed -n 51p "$dosbox")', host '$(sed -n 51p "$host")'" >&2
  failed=1
fi
exit $failed
