#pragma once
// The error number an operation raised, for tests that expect one; an
// operation that raised none fails the test that asked.
#include <gtest/gtest.h>

#include "platform/failure.hpp"

namespace testsupport {

template <class Operation>
platform::ErrorNumber failureOf(Operation&& operation) {
    try {
        operation();
    } catch (const platform::Failure& failure) {
        return failure.number();
    }
    ADD_FAILURE() << "no failure raised";
    return platform::ErrorNumber::InvalidCall;
}

}  // namespace testsupport
