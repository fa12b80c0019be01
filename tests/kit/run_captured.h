#ifndef MASSPROP_TESTS_KIT_RUN_CAPTURED_H_
#define MASSPROP_TESTS_KIT_RUN_CAPTURED_H_

#include <string>

/// The full path of |fileName| in the folder of the running program.
std::string BesideThisProgram(const std::string& fileName);

/// Runs |commandLine| with its standard output captured into |output| (which must stay
/// under the pipe's buffer size, a few KB); yields the exit code, or -1 when the
/// program cannot be started or does not end within |timeoutMs|.
long RunCaptured(const std::string& commandLine, std::string* output,
                 unsigned long timeoutMs);

#endif  // MASSPROP_TESTS_KIT_RUN_CAPTURED_H_
