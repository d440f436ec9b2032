#pragma once
#include "win32_api.hpp"

#include "platform/windows.hpp"

namespace platform::win32 {

// The pointer the program shows over its own windows.
class PointerState {
public:
    void set(bool hourglass);
    HCURSOR cursor() const;

private:
    bool hourglass_ = false;
};

class Win32Windows final : public Windows {
public:
    explicit Win32Windows(PointerState& pointer) : pointer_(pointer) {}
    std::unique_ptr<StatusWindow> showStatusWindow(const StatusWindowLayout& layout) override;
    // Dispatches every message waiting for this thread, repaints included.
    void doEvents() override;
    void closeAll() noexcept;

private:
    PointerState& pointer_;
};

}  // namespace platform::win32
