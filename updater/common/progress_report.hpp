#pragma once
// What every long step reports to the progress window: the text of its
// label and the done fraction. Each report also lets window events run.
#include <string>

namespace renovex {

class ProgressReport {
public:
    virtual ~ProgressReport() = default;
    virtual void setLabel(const std::string& text) = 0;
    // status: single-precision fraction from 0 to 1.
    virtual void updtStatus(float status) = 0;
};

}  // namespace renovex
