#pragma once
// Host paths looked up as Windows looks names up: without regard to case.
// An installation copied from a Windows PC or a FAT disk often has its names
// in capitals (DADOSCLI.LPD), and the core must reach those very files.
#include <string>

namespace platform::posixfs {

// The host path of the entry a host path names. Its last component is looked
// up in its folder without regard to case: an entry matching it is that file,
// under the entry's own name; with none the name stays as written (a new file
// gets it); two entries raise the failure that names them. A folder along the
// path that does not exist as written is looked up the same way. A trailing
// '/' is kept.
std::string resolvedHostPath(const std::string& hostPath);

// A listing pattern: its folder as written when it exists, otherwise looked
// up as above; its last component (which may hold '*' and '?') as written.
std::string resolvedPattern(const std::string& hostPattern);

}  // namespace platform::posixfs
