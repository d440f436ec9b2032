#pragma once
// The run record as a reader of the tests compares it: each line without
// the checksum that closes it, and the file transcript without the files
// opened only to be read (fingerprints, the record itself).
#include <string>
#include <vector>

namespace testsupport {

// "passe DadosCli.lpd de=DadosCli.lpd memos=0 indice=0 [1a2b3c4d]\n" ->
// "passe DadosCli.lpd de=DadosCli.lpd memos=0 indice=0\n".
std::string withoutChecksums(const std::string& text);

// The lines of a "file" transcript less the opening and closing of byte
// files and files opened to read, which only fingerprints and the record
// (never a change) use.
std::vector<std::string> withoutByteFiles(const std::vector<std::string>& fileLines);

}  // namespace testsupport
