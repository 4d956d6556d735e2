// The saver must load on systems that have neither vectored exception handlers nor a compiler with __try, so the
// frame is made by hand: an exception registration record on our stack, linked in at fs:[0] for the one call. Its
// handler unwinds whatever the entry registered above it and resumes in the caller at a recovery point, with the
// stack and frame pointers the record was made with.
#include "framework/fault_guard.h"

extern "C" {
// Written in assembly below.
int __cdecl VeltrixGuardedCall(WindowEntry entry, HWND window, BOOL* answer);
void __cdecl VeltrixGuardResume(void* registration);
EXCEPTION_DISPOSITION __cdecl VeltrixGuardHandler(EXCEPTION_RECORD* record, void* registration, CONTEXT* context,
                                                  void* dispatcher);
}

// VeltrixGuardedCall: saves the callee-saved registers, pushes the record (previous record, handler) and calls the
// entry with the window. The record sits 20 bytes below the frame pointer; both ways out leave from there, so an
// entry that takes its argument off the stack or not is all the same. Answers 1 when the entry returned, 0 after a
// fault.
// VeltrixGuardResume(record): the way back after a fault, with the stack at the record and the frame pointer above
// it, as when the entry had returned.
asm(R"(
    .text
    .globl _VeltrixGuardedCall
    .def _VeltrixGuardedCall; .scl 2; .type 32; .endef
_VeltrixGuardedCall:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    pushl $_VeltrixGuardHandler
    pushl %fs:0
    movl %esp, %fs:0
    pushl 12(%ebp)
    call *8(%ebp)
    movl 16(%ebp), %ecx
    movl %eax, (%ecx)
    movl $1, %eax
    jmp VeltrixGuardLeave
VeltrixGuardRecovered:
    xorl %eax, %eax
VeltrixGuardLeave:
    leal -20(%ebp), %esp
    popl %fs:0
    addl $4, %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret

    .globl _VeltrixGuardResume
    .def _VeltrixGuardResume; .scl 2; .type 32; .endef
_VeltrixGuardResume:
    movl 4(%esp), %esp
    leal 20(%esp), %ebp
    jmp VeltrixGuardRecovered
)");

EXCEPTION_DISPOSITION __cdecl VeltrixGuardHandler(EXCEPTION_RECORD* record, void* registration, CONTEXT*, void*) {
    // Called again while an unwind passes through our frame: nothing of ours to clean up.
    if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
        return ExceptionContinueSearch;
    // Lets every frame the entry registered clean up and leaves fs:[0] at our record; then we do not come back.
    RtlUnwind(registration, nullptr, record, nullptr);
    VeltrixGuardResume(registration);
    return ExceptionContinueSearch;
}

bool CallWithFaultGuard(WindowEntry entry, HWND window, BOOL* answer) {
    *answer = FALSE;
    return VeltrixGuardedCall(entry, window, answer) != 0;
}
