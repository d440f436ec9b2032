#!/usr/bin/env bash
# Whether 32-bit Windows programs load on Windows XP SP3: the loader of an XP
# PC refuses a program that imports a function its system DLLs lack ("entry
# point not found") before the program shows anything.
#   tools/windows/check-xp-imports.sh PROGRAM.exe...
#   tools/windows/check-xp-imports.sh --self-test
# For each program:
#   - its PE header asks for no system later than XP (operating-system and
#     subsystem versions at most 5.1);
#   - it imports only from DLLs that XP has, and nothing by ordinal;
#   - each function it imports from a system DLL is declared by the MinGW-w64
#     headers for XP SP3 (_WIN32_WINNT=0x0501): one they declare only for a
#     later version is later than XP. The headers leave some later functions
#     unguarded, so those are named in a list below;
#   - each function it imports from msvcrt.dll is one XP's msvcrt.dll has (a
#     list below): the C runtime is linked in statically, but its startup code
#     and the C library still call msvcrt.dll, which grew with each Windows.
# Prints one line per program and "xp-imports: PASS" or "xp-imports: FAIL"
# last; exit code 0 on pass.
# --self-test builds small programs that import what XP lacks, and checks
# that each is refused and a plain one passes.
set -uo pipefail

objdump=${RENOVEX_XP_OBJDUMP:-i686-w64-mingw32-objdump}
compiler=${RENOVEX_XP_CC:-i686-w64-mingw32-gcc}

# DLLs every Windows XP SP3 has.
xp_dlls='^(advapi32|comctl32|comdlg32|gdi32|kernel32|msvcrt|ole32|oleaut32|shell32|shlwapi|user32|version|winmm|ws2_32)\.dll$'

# Later functions the MinGW-w64 headers declare whatever _WIN32_WINNT says:
# locale-name calls, slim reader/writer locks, condition variables, one-time
# initialisation, fiber-local storage, final-path and symbolic-link calls,
# and other Vista and later additions to kernel32, advapi32, user32, shell32.
later_than_xp='
AcquireSRWLockExclusive AcquireSRWLockShared AddClipboardFormatListener CancelIoEx CancelSynchronousIo
ChangeWindowMessageFilter ChangeWindowMessageFilterEx CompareStringEx CompareStringOrdinal
CreateEventExA CreateEventExW CreateMutexExA CreateMutexExW CreateSemaphoreExA CreateSemaphoreExW
CreateSymbolicLinkA CreateSymbolicLinkW CreateSymbolicLinkTransactedA CreateSymbolicLinkTransactedW
CreateWaitableTimerExW EnumCalendarInfoExEx EnumDateFormatsExEx EnumSystemLocalesEx EnumTimeFormatsEx
FindNLSStringEx FlsAlloc FlsFree FlsGetValue FlsSetValue GetCalendarInfoEx GetCurrencyFormatEx
GetCurrentProcessorNumber GetDateFormatEx GetDurationFormatEx GetDynamicTimeZoneInformation GetErrorMode
GetFileInformationByHandleEx GetFinalPathNameByHandleA GetFinalPathNameByHandleW GetLocaleInfoEx
GetNumberFormatEx GetQueuedCompletionStatusEx GetSystemDefaultLocaleName GetSystemTimePreciseAsFileTime
GetThreadErrorMode GetThreadPreferredUILanguages GetTickCount64 GetTimeFormatEx GetUserDefaultLocaleName
GetUserPreferredUILanguages InitializeConditionVariable InitializeCriticalSectionEx InitializeSRWLock
InitOnceBeginInitialize InitOnceComplete InitOnceExecuteOnce InitOnceInitialize IsValidLocaleName
LCIDToLocaleName LCMapStringEx LocaleNameToLCID QueryFullProcessImageNameA QueryFullProcessImageNameW
RegCopyTreeA RegCopyTreeW RegDeleteKeyExA RegDeleteKeyExW RegDeleteTreeA RegDeleteTreeW RegGetValueA
RegGetValueW RegLoadMUIStringA RegLoadMUIStringW RegSetKeyValueA RegSetKeyValueW ReleaseSRWLockExclusive
ReleaseSRWLockShared ResolveLocaleName SetFileInformationByHandle SetProcessDPIAware
SetThreadErrorMode SetThreadPreferredUILanguages SHCreateItemFromParsingName SHGetKnownFolderIDList
SHGetKnownFolderPath SHGetStockIconInfo ShutdownBlockReasonCreate ShutdownBlockReasonDestroy
SleepConditionVariableCS SleepConditionVariableSRW TaskDialog TaskDialogIndirect
TryAcquireSRWLockExclusive TryAcquireSRWLockShared WakeAllConditionVariable WakeConditionVariable
Wow64DisableWow64FsRedirection Wow64RevertWow64FsRedirection
'

# What Windows XP SP3's msvcrt.dll exports, among what a MinGW-w64 program
# may import: the C89 library, the startup and thread entry points, and the
# Microsoft extensions XP has. Not listed, so refused: the "_s" and "_l"
# functions and _fseeki64/_ftelli64 (Vista), among others. A function
# missing here that XP's msvcrt.dll does have may be added once checked.
xp_msvcrt='
__dllonexit __getmainargs __initenv __iob_func __mb_cur_max __p___argc __p___argv __p___wargv __p__acmdln
__p__commode __p__environ __p__fmode __p__wcmdln __p__wenviron __set_app_type __setusermatherr
__wgetmainargs __winitenv _access _aligned_free _aligned_malloc _aligned_realloc _amsg_exit _assert
_beginthread _beginthreadex _c_exit _cexit _chdir _chmod _clearfp _close _commit _controlfp _dup _dup2
_endthread _endthreadex _errno _exit _fdopen _filelengthi64 _fileno _findclose _findfirst _findnext
_finite _fpreset _fstat _fstati64 _ftime _fullpath _get_osfhandle _getcwd _getpid _gmtime64 _i64toa
_initterm _iob _isatty _isnan _itoa _localtime64 _lock _lseek _lseeki64 _ltoa _mkdir _mktime64 _msize
_onexit _open _open_osfhandle _read _rmdir _scprintf _setjmp _setjmp3 _setmode _snprintf _snwprintf
_stat _stati64 _strdup _stricmp _strnicmp _strtoi64 _strtoui64 _telli64 _time64 _ui64toa _ultoa _unlink
_unlock _vscprintf _vscwprintf _vsnprintf _vsnwprintf _waccess _wcsdup _wcsicmp _wcsnicmp _wfopen
_wgetcwd _wmkdir _wopen _write _wremove _wrename _wrmdir _wstat _wstati64 _wunlink
abort abs acos asctime asin atan atan2 atexit atof atoi atol bsearch calloc ceil clearerr clock cos cosh
ctime difftime div exit exp fabs fclose feof ferror fflush fgetc fgetpos fgets fgetwc fgetws floor fmod
fopen fprintf fputc fputs fputwc fputws fread free freopen frexp fscanf fseek fsetpos ftell fwprintf
fwrite getc getchar getenv gmtime isalnum isalpha iscntrl isdigit isgraph isleadbyte islower isprint
ispunct isspace isupper iswalpha iswctype iswdigit iswlower iswspace iswupper isxdigit labs ldexp ldiv
localeconv localtime log log10 longjmp malloc mblen mbstowcs mbtowc memchr memcmp memcpy memmove memset
mktime modf perror pow printf putc putchar puts qsort raise rand realloc remove rename rewind scanf
setbuf setlocale setvbuf signal sin sinh sprintf sqrt srand sscanf strcat strchr strcmp strcoll strcpy
strcspn strerror strftime strlen strncat strncmp strncpy strpbrk strrchr strspn strstr strtod strtok
strtol strtoul strxfrm swprintf system tan tanh time tmpfile tmpnam tolower toupper towlower towupper
ungetc ungetwc vfprintf vfwprintf vprintf vsprintf vswprintf wcscat wcschr wcscmp wcscoll wcscpy
wcscspn wcsftime wcslen wcsncat wcsncmp wcsncpy wcspbrk wcsrchr wcsspn wcsstr wcstod wcstok wcstol
wcstombs wcstoul wctomb
'

# Headers that declare what the programs may import from the system DLLs,
# for XP SP3.
xp_headers='
#define _WIN32_WINNT 0x0501
#define WINVER 0x0501
#define NTDDI_VERSION 0x05010300
#define _WIN32_IE 0x0603
#define UNICODE
#define _UNICODE
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <ddeml.h>
#include <objbase.h>
#include <sddl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <tlhelp32.h>
'

in_list() {  # NAME LIST
    [[ " $(echo $2) " == *" $1 "* ]]
}

# Prints "DLL FUNCTION" for each import; an import by ordinal prints
# "DLL #ORDINAL".
list_imports() {  # PROGRAM
    "$objdump" -p "$1" | awk '
        /^\tDLL Name:/ { dll = $3; next }
        /^$/ { dll = "" }
        dll && /^\t[0-9a-f]+\t/ {
            if (NF >= 3) print dll, $NF; else print dll, "#" $2
        }'
}

# Functions the XP headers do not declare, one a line, among those given.
# Each name is compiled once per run: the programs share most of theirs.
declare -A xp_declared=()
undeclared_for_xp() {  # FUNCTION...
    local fresh=() name
    for name in "$@"; do
        [ -n "${xp_declared[$name]:-}" ] || fresh+=("$name")
    done
    if [ ${#fresh[@]} -gt 0 ]; then
        for name in "${fresh[@]}"; do xp_declared[$name]=yes; done
        while read -r name; do
            case $name in
            "") ;;
            "("*) echo "$name" ;;  # the headers themselves would not compile
            *) xp_declared[$name]=no ;;
            esac
        done < <(compile_references "${fresh[@]}")
    fi
    for name in "$@"; do
        [ "${xp_declared[$name]}" = yes ] || echo "$name"
    done
}

# Compiles a reference to each function against the XP headers; prints those
# that fail, one a line.
compile_references() {  # FUNCTION...
    local work source errors name line=0
    work=$(mktemp -d)
    source=$work/references.c
    {
        echo "$xp_headers"
        echo "void *const renovex_references[] = {"
    } >"$source"
    # One reference a line: an error on a line names that line's function.
    local first_line
    first_line=$(($(wc -l <"$source") + 1))
    for name in "$@"; do echo "(void *)&$name,"; done >>"$source"
    echo "0 };" >>"$source"
    "$compiler" -fsyntax-only -fmax-errors=0 -w "$source" 2>"$work/errors" >/dev/null
    errors=$(sed -nE 's/^[^:]*references\.c:([0-9]+):[0-9]+: error:.*/\1/p' "$work/errors" | sort -un)
    local elsewhere=no
    for line in $errors; do
        local index=$((line - first_line))
        if [ "$index" -ge 0 ] && [ "$index" -lt $# ]; then
            echo "${@:$((index + 1)):1}"
        else
            elsewhere=yes
        fi
    done
    if [ "$elsewhere" = yes ] || { [ -z "$errors" ] && grep -q 'error' "$work/errors"; }; then
        echo "(the reference file does not compile: $(grep -m1 'error' "$work/errors"))"
    fi
    rm -rf "$work"
}

# Checks one program; prints what is wrong with it, nothing when it is fine.
check_program() {  # PROGRAM
    local program=$1 headers name value dll function imports system=() runtime=()
    if ! headers=$("$objdump" -p "$program" 2>&1); then
        echo "not a Windows program ($headers)"
        return
    fi
    grep -qE '^Magic\s+010b\s' <<<"$headers" || echo "not a 32-bit (PE32) program"
    for name in OSystem Subsystem; do
        local major minor
        major=$(sed -nE "s/^Major${name}Version\s+([0-9]+)$/\1/p" <<<"$headers")
        minor=$(sed -nE "s/^Minor${name}Version\s+([0-9]+)$/\1/p" <<<"$headers")
        if [ -z "$major" ] || [ -z "$minor" ]; then
            echo "no ${name} version in its header"
        elif [ "$major" -gt 5 ] || { [ "$major" -eq 5 ] && [ "$minor" -gt 1 ]; }; then
            local what=subsystem
            [ "$name" = Subsystem ] || what="operating system"
            echo "its header asks for $what version $major.$minor (Windows XP is 5.1)"
        fi
    done
    imports=$(list_imports "$program")
    while read -r dll function; do
        [ -n "$dll" ] || continue
        value=$(tr '[:upper:]' '[:lower:]' <<<"$dll")
        if ! [[ $value =~ $xp_dlls ]]; then
            echo "imports $function from $dll, a DLL Windows XP does not have"
        elif [[ $function == '#'* ]]; then
            echo "imports ordinal ${function#\#} of $dll: cannot be checked by name"
        elif [ "$value" = msvcrt.dll ]; then
            runtime+=("$function")
        elif in_list "$function" "$later_than_xp"; then
            echo "imports $function ($dll): later than Windows XP"
        else
            system+=("$function")
        fi
    done <<<"$imports"
    for function in "${runtime[@]}"; do
        in_list "$function" "$xp_msvcrt" || echo "imports $function (msvcrt.dll): not known in Windows XP's msvcrt.dll"
    done
    if [ ${#system[@]} -gt 0 ]; then
        local undeclared
        undeclared=$(mktemp)
        undeclared_for_xp "${system[@]}" >"$undeclared"
        while read -r function; do
            case $function in
            "") ;;
            "("*) echo "$function" ;;
            *) echo "imports $function: not declared for Windows XP SP3, so later than it" ;;
            esac
        done <"$undeclared"
        rm -f "$undeclared"
    fi
    [ -n "$imports" ] || echo "no imports read"
}

check_programs() {  # PROGRAM...
    local program problems failed=0
    problems=$(mktemp)
    for program in "$@"; do
        # Not in a subshell: the names compiled stay known for the next program.
        check_program "$program" >"$problems"
        if [ -s "$problems" ]; then
            failed=1
            sed "s|^|$program: |" "$problems"
        else
            echo "$program: loads on Windows XP SP3 ($(list_imports "$program" | wc -l) imports checked)"
        fi
    done
    rm -f "$problems"
    return $failed
}

# Small programs, each importing one thing XP lacks (or asking for a later
# system), must be refused; a plain one must pass.
self_test() {
    local work failures=0 case name body flags
    work=$(mktemp -d)
    local cases=(
        'plain||MessageBoxW(0, L"x", L"y", 0); return (int)GetTickCount();'
        'guarded||DWORD n = 0; return GetLogicalProcessorInformationEx(RelationAll, 0, &n);'
        'listed||return (int)GetTickCount64();'
        'unguarded||return GetDateFormatEx(0, 0, 0, 0, 0, 0, 0);'
        'ordinal-comparison||return CompareStringOrdinal(L"a", 1, L"A", 1, 1);'
        'known-folder||PWSTR p = 0; return (int)SHGetKnownFolderPath(&FOLDERID_Startup, 0, 0, &p);'
        'runtime||char text[4]; return strcpy_s(text, sizeof text, "x");'
        'subsystem|-Wl,--major-subsystem-version,6,--minor-subsystem-version,0|return 0;'
        'os-version|-Wl,--major-os-version,5,--minor-os-version,2|return 0;'
    )
    for case in "${cases[@]}"; do
        name=${case%%|*}
        flags=${case#*|}
        flags=${flags%%|*}
        body=${case#*|*|}
        cat >"$work/$name.c" <<EOF
#define _WIN32_WINNT 0x0601
#define UNICODE
#include <windows.h>
#include <shlobj.h>
#include <knownfolders.h>
#define MINGW_HAS_SECURE_API 1
#include <string.h>
int main(void) { $body }
EOF
        # shellcheck disable=SC2086
        if ! "$compiler" -O0 -w -o "$work/$name.exe" "$work/$name.c" $flags -lshell32 -luuid 2>"$work/$name.log"; then
            echo "self-test: $name: did not build: $(head -3 "$work/$name.log")"
            failures=$((failures + 1))
            continue
        fi
        if [ "$name" = plain ]; then
            if ! check_programs "$work/$name.exe" >"$work/$name.out"; then
                echo "self-test: a plain program is refused:"
                cat "$work/$name.out"
                failures=$((failures + 1))
            fi
        elif check_programs "$work/$name.exe" >"$work/$name.out"; then
            echo "self-test: $name: not refused"
            failures=$((failures + 1))
        else
            echo "self-test: $name refused: $(sed "s|^$work/||" "$work/$name.out" | head -1)"
        fi
    done
    rm -rf "$work"
    [ "$failures" -eq 0 ]
}

if [ $# -eq 0 ]; then
    echo "usage: $0 PROGRAM.exe... | --self-test" >&2
    exit 2
fi
if [ "$1" = --self-test ]; then
    if self_test; then
        echo "xp-imports: PASS"
    else
        echo "xp-imports: FAIL"
        exit 1
    fi
elif check_programs "$@"; then
    echo "xp-imports: PASS"
else
    echo "xp-imports: FAIL"
    exit 1
fi
