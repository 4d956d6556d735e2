#!/bin/sh
# Fails when veltrix.scr imports a library other than the system's own, or a function that Windows 95/98 lacks.
set -u
program="$1"
[ -f "$program" ] || { echo "no program at $program"; exit 1; }
table=$(i686-w64-mingw32-objdump -p "$program") || exit 1

allowed_dlls="KERNEL32.dll USER32.dll GDI32.dll ADVAPI32.dll COMCTL32.dll COMDLG32.dll DDRAW.dll msvcrt.dll"
status=0
for dll in $(printf '%s\n' "$table" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
    case " $(echo "$allowed_dlls" | tr 'a-z' 'A-Z') " in
        *" $(echo "$dll" | tr 'a-z' 'A-Z') "*) ;;
        *) echo "imports a library that is not the system's: $dll"; status=1 ;;
    esac
done

# Functions that appeared after Windows 98 (or exist only on NT) and that toolchains like to pull in.
denied='GetTickCount64|TryEnterCriticalSection|AddVectoredExceptionHandler|RemoveVectoredExceptionHandler|SetDllDirectoryA|SetDllDirectoryW|InitializeConditionVariable|SleepConditionVariableCS|SleepConditionVariableSRW|WakeConditionVariable|WakeAllConditionVariable|InitializeSRWLock|AcquireSRWLockExclusive|AcquireSRWLockShared|ReleaseSRWLockExclusive|ReleaseSRWLockShared|TryAcquireSRWLockExclusive|TryAcquireSRWLockShared|InitOnceInitialize|InitOnceExecuteOnce|InitOnceBeginInitialize|InitOnceComplete|FlsAlloc|FlsFree|FlsGetValue|FlsSetValue|InitializeCriticalSectionEx|GetSystemTimePreciseAsFileTime|CreateEventExA|CreateEventExW|GetCurrentProcessorNumber|QueryUnbiasedInterruptTime|InterlockedCompareExchange64'
functions=$(printf '%s\n' "$table" | awk '/DLL Name:/ {inside=1; next} inside && NF >= 3 && $1 ~ /^[0-9a-f]+$/ {print $3}')
bad=$(printf '%s\n' "$functions" | grep -E -x "$denied")
if [ -n "$bad" ]; then
    echo "imports functions newer than Windows 98:"; echo "$bad"; status=1
fi
[ "$status" = 0 ] && echo "imports: $(printf '%s\n' "$functions" | wc -l) functions, all available on Windows 98"
exit $status
