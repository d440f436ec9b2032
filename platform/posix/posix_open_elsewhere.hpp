#pragma once
// Whether another process holds a file open, read from /proc.
#include <string>

namespace platform::posixfs {

// True when a process other than this one has the file open (a descriptor
// or its running program). A missing file is held by no one; processes this
// user may not look into are not seen, nor is anything without /proc.
bool heldOpenElsewhere(const std::string& hostPath);

}  // namespace platform::posixfs
