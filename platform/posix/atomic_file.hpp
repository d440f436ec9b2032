#pragma once
// Writing a whole file so that a crash or a full disk leaves either the old
// content or the new one: a temporary file beside it, flushed to the disk,
// then renamed over the old one.
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform::posix {

// 0 on success, otherwise the errno of the step that failed. No temporary
// file is left; the old file is untouched, unless only the folder could not
// be put on the disk: the new content is then in place but may not outlast
// a power cut, and writing it again is the cure. A link under the name is
// replaced, never written through.
int writeFileAtomically(const std::string& path, std::string_view content, mode_t mode);

// Creates the folder and the missing folders above it; 0 or an errno.
int makeFolders(const std::string& folder, mode_t mode);

}  // namespace platform::posix
