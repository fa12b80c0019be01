#!/bin/sh
# Checks that a built massprop.dll or massprop64.dll runs on the oldest Windows it claims:
# every function it imports is in the table below, brought by that Windows or an older
# one; its PE header's OS and subsystem versions are that Windows's; and each document
# given names it ("Windows XP or later").
# Usage: check_windows_version.sh OBJDUMP DLL i386|x86-64 MAJOR.MINOR [DOCUMENT...]
set -eu
objdump=$1
dll=$2
machine=$3
stated=$4
shift 4
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

# MAJOR.MINOR as one number to compare: 6.0 is 600.
number() { echo "$1" | awk -F. '{ print $1 * 100 + $2 }'; }

# Each Windows version by the name the documents use, for this machine.
name_of() {
  case $machine:$1 in
    i386:5.0) echo "Windows 2000" ;;
    i386:5.1) echo "Windows XP" ;;
    i386:5.2) echo "Windows Server 2003" ;;
    x86-64:5.2) echo "64-bit Windows XP" ;;
    *:6.0) echo "Windows Vista" ;;
    *:6.1) echo "Windows 7" ;;
    *:6.2) echo "Windows 8" ;;
    *) echo "" ;;
  esac
}

# Every function either DLL imports, with the Windows version that brought it. 5.0 is the
# floor: this table vouches for nothing older than Windows 2000, where msvcrt.dll became
# a part of Windows (most of the kernel32 and user32 functions are older still). A new
# import fails the check until it is added here with its version.
table='
KERNEL32.DLL DeleteCriticalSection 5.0
KERNEL32.DLL EnterCriticalSection 5.0
KERNEL32.DLL InitializeCriticalSection 5.0
KERNEL32.DLL LeaveCriticalSection 5.0
KERNEL32.DLL FreeLibrary 5.0
KERNEL32.DLL GetModuleHandleA 5.0
KERNEL32.DLL GetProcAddress 5.0
KERNEL32.DLL LoadLibraryA 5.0
KERNEL32.DLL GetCPInfo 5.0
KERNEL32.DLL GetCurrentProcessId 5.0
KERNEL32.DLL GetCurrentThreadId 5.0
KERNEL32.DLL GetLastError 5.0
KERNEL32.DLL SetLastError 5.0
KERNEL32.DLL GetProcessHeap 5.0
KERNEL32.DLL HeapAlloc 5.0
KERNEL32.DLL HeapFree 5.0
KERNEL32.DLL GetTickCount 5.0
KERNEL32.DLL Sleep 5.0
KERNEL32.DLL TlsGetValue 5.0
KERNEL32.DLL VirtualProtect 5.0
KERNEL32.DLL VirtualQuery 5.0
USER32.DLL FindWindowA 5.0
USER32.DLL FindWindowExA 5.0
USER32.DLL GetAncestor 5.0
USER32.DLL GetDesktopWindow 5.0
USER32.DLL GetWindowThreadProcessId 5.0
USER32.DLL SendMessageA 5.0
USER32.DLL SendMessageW 5.0
USER32.DLL SendMessageTimeoutA 5.0
USER32.DLL SendMessageTimeoutW 5.0
MSVCRT.DLL __iob_func 5.2
MSVCRT.DLL _amsg_exit 5.0
MSVCRT.DLL _fpreset 5.0
MSVCRT.DLL _initterm 5.0
MSVCRT.DLL _iob 5.0
MSVCRT.DLL _lock 5.0
MSVCRT.DLL _unlock 5.0
MSVCRT.DLL abort 5.0
MSVCRT.DLL calloc 5.0
MSVCRT.DLL free 5.0
MSVCRT.DLL fwrite 5.0
MSVCRT.DLL memchr 5.0
MSVCRT.DLL memcmp 5.0
MSVCRT.DLL memcpy 5.0
MSVCRT.DLL memmove 5.0
MSVCRT.DLL memset 5.0
MSVCRT.DLL realloc 5.0
MSVCRT.DLL strlen 5.0
MSVCRT.DLL strncmp 5.0
MSVCRT.DLL vfprintf 5.0
'

case $machine in
  i386|x86-64) ;;
  *) echo "usage: check_windows_version.sh OBJDUMP DLL i386|x86-64 MAJOR.MINOR [DOCUMENT...]" >&2
     exit 2 ;;
esac
name=$(name_of "$stated")
[ -n "$name" ] || { echo "no name for Windows $stated on $machine" >&2; exit 2; }
limit=$(number "$stated")
dump=$("$objdump" -p "$dll")

# The imports by name: "DLL Name: X" heads each DLL's list of "vma hint name" lines.
imports=$(echo "$dump" | sed -n '/^The Import Tables/,/^The Export Tables/p' |
  awk '/DLL Name:/ { dll = toupper($3) }
       /^\t[0-9a-f]+\t +[0-9]+ +[A-Za-z_]/ { print dll, $3 }')
[ -n "$imports" ] || fail "no imported function found"
newest=500
count=0
while read -r from function; do
  count=$((count + 1))
  version=$(echo "$table" | awk -v d="$from" -v f="$function" '$1 == d && $2 == f { print $3 }')
  if [ -z "$version" ]; then
    fail "imports $from $function, which the table does not list"
    continue
  fi
  [ "$(number "$version")" -le "$limit" ] ||
    fail "imports $from $function, which came with Windows $version, after $name"
  [ "$(number "$version")" -le "$newest" ] || newest=$(number "$version")
done <<EOF
$imports
EOF

# The PE header: the OS and subsystem versions the loader compares with the running
# Windows's.
for field in OSystem Subsystem; do
  major=$(echo "$dump" | sed -n "s/^Major${field}Version[[:space:]]*//p")
  minor=$(echo "$dump" | sed -n "s/^Minor${field}Version[[:space:]]*//p")
  [ "$major.$minor" = "$stated" ] ||
    fail "the header's ${field} version is $major.$minor, not $stated ($name)"
done

# The phrase may break across lines, in a comment of the header too.
for document in "$@"; do
  tr '\n*' '  ' <"$document" | tr -s ' ' | grep -qF "$name or later" ||
    fail "$(basename "$document") does not say \"$name or later\""
done

[ $status -eq 0 ] && echo "$(basename "$dll"): $count imported functions, each in $name or" \
  "older (the newest from Windows $((newest / 100)).$((newest % 100))); header OS and" \
  "subsystem version $stated"
exit $status
