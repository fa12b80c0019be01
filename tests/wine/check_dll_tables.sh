#!/bin/sh
# Checks the tables of a built massprop.dll or massprop64.dll: a PE32 (i386) or PE32+
# (x86-64) DLL, one export "GetMassProp" at ordinal 1 with nothing added to its name,
# only system DLLs imported, no winpthreads or C++ exception runtime inside, ASLR and DEP
# on, and on x86-64 ASLR above 4 GB too.
# Usage: check_dll_tables.sh OBJDUMP DLL i386|x86-64
set -eu
objdump=$1
dll=$2
machine=$3
dump=$("$objdump" -p "$dll")
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

case $machine in
  i386) format=pei-i386 magic=010b kind=PE32 ;;
  x86-64) format=pei-x86-64 magic=020b kind=PE32+ ;;
  *) echo "usage: check_dll_tables.sh OBJDUMP DLL i386|x86-64" >&2; exit 2 ;;
esac
echo "$dump" | grep -q "file format $format\$" || fail "not a $machine PE file"
echo "$dump" | grep -Eq "^Magic[[:space:]]+$magic" || fail "not $kind"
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

# No winpthreads and no C++ exception runtime linked in: both keep memory, a TLS index
# or handles per load that no unload gives back. The symbol table says so where the file
# still has one; winpthreads' own source paths say so in a stripped file too.
runtime=$("$objdump" -t "$dll" | grep -E -o '[_A-Za-z0-9]*(pthread|__cxa_|_Unwind_)[_A-Za-z0-9]*' |
  sort -u | head -n 5 | tr '\n' ' ')
[ -z "$runtime" ] || fail "links the thread or exception runtime: $runtime"
LC_ALL=C grep -a -q winpthreads "$dll" && fail "carries winpthreads (its source paths are in it)"

flags=$(echo "$dump" | sed -n '/^DllCharacteristics/,/^SizeOfStackReserve/p')
echo "$flags" | grep -q 'DYNAMIC_BASE' || fail "DYNAMIC_BASE (ASLR) is not set"
echo "$flags" | grep -q 'NX_COMPAT' || fail "NX_COMPAT (DEP) is not set"
extra=
if [ "$machine" = x86-64 ]; then
  echo "$flags" | grep -q 'HIGH_ENTROPY_VA' || fail "HIGH_ENTROPY_VA (64-bit ASLR) is not set"
  extra=" HIGH_ENTROPY_VA"
fi

[ $status -eq 0 ] && echo "$(basename "$dll"): $kind, one export GetMassProp @1; imports: $(echo $imports); DYNAMIC_BASE NX_COMPAT$extra"
exit $status
