#pragma once
#include <string>

namespace platform {

enum class MousePointer { Default, Hourglass };

class Application {
public:
    virtual ~Application() = default;
    // The folder holding the running program file, without a trailing separator.
    virtual std::string programFolder() = 0;
    virtual std::string title() = 0;
    virtual void setMousePointer(MousePointer pointer) = 0;
    // Ends the program: closes every open file; the caller then returns.
    virtual void endProgram() = 0;
    // The line shown when the program is stopped from outside (on Linux:
    // interrupted, terminated or hung up) from now on.
    virtual void setInterruptionNotice(const std::string& text) = 0;
};

}  // namespace platform
