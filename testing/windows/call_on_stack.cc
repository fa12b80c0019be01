#include "testing/windows/call_on_stack.h"

// The old stack pointer stays in the frame pointer, which the callee saves.
#if defined(__x86_64__)
// Microsoft x64: top in RCX, function in RDX, argument in R8; the callee gets 32 bytes of
// home space above its return address.
asm(R"(
  .text
  .globl SwitchStackAndCall
SwitchStackAndCall:
  pushq %rbp
  movq %rsp, %rbp
  movq %rcx, %rsp
  andq $-16, %rsp
  subq $32, %rsp
  movq %r8, %rcx
  callq *%rdx
  movq %rbp, %rsp
  popq %rbp
  ret
)");
#elif defined(__i386__)
// cdecl: the arguments on the stack; the callee's one argument is pushed 16-byte aligned.
asm(R"(
  .text
  .globl _SwitchStackAndCall
_SwitchStackAndCall:
  pushl %ebp
  movl %esp, %ebp
  movl 8(%ebp), %eax
  movl 12(%ebp), %ecx
  movl 16(%ebp), %edx
  movl %eax, %esp
  andl $-16, %esp
  subl $12, %esp
  pushl %edx
  call *%ecx
  movl %ebp, %esp
  popl %ebp
  ret
)");
#else
#error "CallOnStack knows i686 and x86-64 only"
#endif

extern "C" void SwitchStackAndCall(void* top, void (*function)(void*), void* argument);

void CallOnStack(void* top, void (*function)(void*), void* argument) {
  SwitchStackAndCall(top, function, argument);
}
