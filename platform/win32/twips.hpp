#pragma once
// Twips (1/1440 inch) to device pixels at the screen's resolution.
#include <cmath>

#include "platform/windows.hpp"

namespace platform::win32 {

struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Rounded to the nearest pixel; negative sizes count as nothing.
inline int twipsToPixels(float twips, int dotsPerInch) {
    return static_cast<int>(std::lround(static_cast<double>(twips) * dotsPerInch / 1440.0));
}

inline PixelRect toPixels(const TwipsRect& rect, int dotsPerInch) {
    auto size = [&](float twips) { return twips > 0 ? twipsToPixels(twips, dotsPerInch) : 0; };
    return {twipsToPixels(rect.left, dotsPerInch), twipsToPixels(rect.top, dotsPerInch), size(rect.width),
            size(rect.height)};
}

}  // namespace platform::win32
