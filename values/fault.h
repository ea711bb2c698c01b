// fault.h: the one exception type of the program. A fault ends the statement
// that raised it with message 5 carrying the fault's text.
#pragma once

#include <stdexcept>
#include <string>

namespace zarn {

class Fault : public std::runtime_error {
public:
    explicit Fault(const std::string& text) : std::runtime_error(text) {}
};

// Ends work the user stopped (Ctrl+Q); the statement reports it in the user's words.
class WorkStopped : public Fault {
public:
    WorkStopped() : Fault("Stopped at the user's request (Ctrl+Q).") {}
};

// Raised by the stream readers on damaged or truncated data.
[[noreturn]] inline void StreamFault() { throw Fault("er"); }

}  // namespace zarn

#include <cfenv>

namespace zarn {

// The floating-point faults the program stops on (underflow and inexact results are not faults).
constexpr int kFloatFaults = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;

// The text of a raised floating-point fault flag set (as from fetestexcept).
inline const char* FloatFaultText(int flags) {
    if (flags & FE_DIVBYZERO) return "Floating-point division by zero";
    if (flags & FE_OVERFLOW) return "Floating-point overflow";
    return "Invalid floating-point operation";
}

// Raises a Fault when a floating-point fault flag is set.
inline void CheckFloatFaults() {
    if (int f = std::fetestexcept(kFloatFaults)) throw Fault(FloatFaultText(f));
}

}  // namespace zarn
