#ifndef MASSPROP_TESTING_WINDOWS_CALL_ON_STACK_H_
#define MASSPROP_TESTING_WINDOWS_CALL_ON_STACK_H_

/// Calls |function|(|argument|) with the stack pointer moved to |top| (rounded down to 16
/// bytes, less the frame the call needs), as a coroutine library switches to a stack of
/// its own, and back again after. The thread's recorded stack bounds stay those of its
/// own stack; nothing on the new stack may throw or unwind past this call.
void CallOnStack(void* top, void (*function)(void*), void* argument);

#endif  // MASSPROP_TESTING_WINDOWS_CALL_ON_STACK_H_
