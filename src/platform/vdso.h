// Functions of the kernel's virtual shared object, which the kernel maps
// into every process: clock readings (and, on newer kernels, random bytes)
// made without a system call.
#pragma once

namespace jabberix {

/// The address of the virtual shared object's function of that name, or
/// nullptr when the kernel maps none or it has no such function. The C
/// library calls some of them itself, but through a wrapper that checks
/// and converts at every call: a clock reading through it costs about 40%
/// more than one made here directly.
void* vdsoFunction(const char* name);

}  // namespace jabberix
