#pragma once
// The shell both programs run in: the platform is made, the run's end is
// the exit code, and an input that ended or a platform that could not start
// is 2 (stopped): every file was closed on the way out and each change made
// is recorded.
#include <exception>

#include "common/run_end.hpp"
#include "platform/native.hpp"

namespace renovex {

template <class Run>
int runProgram(const char* name, Run run) {
    try {
        auto services = platform::makeNativeServices(name);
        return exitCodeOf(run(services->platform()));
    } catch (const std::exception&) {
        return exitCodeOf(RunEnd::Stopped);
    }
}

}  // namespace renovex
