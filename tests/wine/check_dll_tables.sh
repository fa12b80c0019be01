#!/bin/sh
# Checks the tables of a built massprop.dll: a PE32 DLL, one export "GetMassProp" at
# ordinal 1 with nothing added to its name, only system DLLs imported, ASLR and DEP on.
# Usage: check_dll_tables.sh OBJDUMP massprop.dll
set -eu
objdump=$1
dll=$2
dump=$("$objdump" -p "$dll")
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

echo "$dump" | grep -q 'file format pei-i386' || fail "not a 32-bit (i386) PE file"
echo "$dump" | grep -Eq '^Magic[[:space:]]+010b' || fail "not PE32"
echo "$dump" | sed -n '/^Characteristics/,/^$/p' | grep -qx '[[:space:]]*DLL' ||
  fail "the DLL flag is not set"

# The export table: one entry, ordinal base 1, named GetMassProp.
echo "$dump" | grep -Eq '^Ordinal Base[[:space:]]+1$' || fail "ordinal base is not 1"
echo "$dump" | grep -Eq 'Export Address Table[[:space:]]+0+1$' ||
  fail "the export address table does not hold exactly one entry"
names=$(echo "$dump" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p')
[ "$names" = "GetMassProp" ] || fail "exported names are '$names', expected 'GetMassProp'"
echo "$dump" | grep -Eq '\[ *0\] \+base\[ *1\] ' || fail "GetMassProp is not at ordinal 1"

# Imports: system DLLs only.
imports=$(echo "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'a-z' 'A-Z' | sort -u)
[ -n "$imports" ] || fail "no import table found"
for name in $imports; do
  case $name in
    KERNEL32.DLL|USER32.DLL|MSVCRT.DLL) ;;
    *) fail "imports $name" ;;
  esac
done

flags=$(echo "$dump" | sed -n '/^DllCharacteristics/,/^SizeOfStackReserve/p')
echo "$flags" | grep -q 'DYNAMIC_BASE' || fail "DYNAMIC_BASE (ASLR) is not set"
echo "$flags" | grep -q 'NX_COMPAT' || fail "NX_COMPAT (DEP) is not set"

[ $status -eq 0 ] && echo "massprop.dll: one export GetMassProp @1; imports: $(echo $imports); DYNAMIC_BASE NX_COMPAT"
exit $status
