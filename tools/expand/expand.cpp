// expand.exe of the update package, for Linux: expands SOURCE, compressed
// in the SZDD format of Windows's compress (and Debian's mscompress), into
// DEST. Exit code 0 on success; otherwise a message on stderr and 1 (2 for
// a wrong command line). The paths may be Windows-shaped, as the updater
// forms them, and their names are found without regard to case. DEST appears
// complete or not at all.
#include <fcntl.h>
#include <mspack.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/failure.hpp"
#include "posix_file_paths.hpp"
#include "posix_name_resolution.hpp"

namespace {

struct DecompressorDeleter {
    void operator()(msszdd_decompressor* d) const { mspack_destroy_szdd_decompressor(d); }
};
using Decompressor = std::unique_ptr<msszdd_decompressor, DecompressorDeleter>;

class OpenHeader {
public:
    OpenHeader(msszdd_decompressor& d, msszddd_header* h) : decompressor_(d), header_(h) {}
    ~OpenHeader() {
        if (header_ != nullptr) decompressor_.close(&decompressor_, header_);
    }
    OpenHeader(const OpenHeader&) = delete;
    OpenHeader& operator=(const OpenHeader&) = delete;
    msszddd_header* get() const { return header_; }

private:
    msszdd_decompressor& decompressor_;
    msszddd_header* header_;
};

// The temporary file beside DEST, removed unless it became DEST.
class Temporary {
public:
    explicit Temporary(std::string path) : path_(std::move(path)) {}
    ~Temporary() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    const std::string& path() const { return path_; }
    void keep() { path_.clear(); }

private:
    std::string path_;
};

const char* describe(int error) {
    switch (error) {
    case MSPACK_ERR_OPEN: return "não foi possível abrir o arquivo";
    case MSPACK_ERR_READ: return "erro de leitura";
    case MSPACK_ERR_WRITE: return "erro de gravação";
    case MSPACK_ERR_SEEK: return "erro de posicionamento";
    case MSPACK_ERR_NOMEMORY: return "memória insuficiente";
    case MSPACK_ERR_SIGNATURE: return "não é um arquivo comprimido (SZDD)";
    case MSPACK_ERR_DATAFORMAT:
    case MSPACK_ERR_DECRUNCH: return "dados comprimidos corrompidos";
    default: return "erro desconhecido";
    }
}

bool syncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

int fail(const std::string& what) {
    std::cerr << "expand: " << what << "\n";
    return 1;
}

// A program file must stay runnable after its trip through the package.
bool looksLikeProgram(const std::string& path) {
    std::array<char, 4> start{};
    std::ifstream in(path, std::ios::binary);
    in.read(start.data(), start.size());
    if (in.gcount() >= 4 && std::memcmp(start.data(), "\x7f" "ELF", 4) == 0) return true;
    return in.gcount() >= 2 && start[0] == '#' && start[1] == '!';
}

mode_t creationMode(bool program) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return (program ? 0777 : 0666) & ~mask;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "uso: expand ORIGEM DESTINO\n";
        return 2;
    }
    // Names are found without regard to case, as the updater finds them.
    std::string source;
    std::string target;
    try {
        source = platform::posixfs::resolvedHostPath(platform::posixfs::hostPathFor("", argv[1]));
        target = platform::posixfs::resolvedHostPath(platform::posixfs::hostPathFor("", argv[2]));
    } catch (const platform::Failure& failure) {
        return fail(failure.description());
    }

    Decompressor decompressor(mspack_create_szdd_decompressor(nullptr));
    if (!decompressor) return fail("a biblioteca de descompressão não pôde ser iniciada");
    OpenHeader header(*decompressor, decompressor->open(decompressor.get(), source.c_str()));
    if (header.get() == nullptr) return fail(source + ": " + describe(decompressor->last_error(decompressor.get())));

    // A fixed name: an expansion cut short by a crash leaves nothing that
    // the next expansion to the same target does not take over.
    Temporary temporary(target + ".expand-renovex");

    if (int error = decompressor->extract(decompressor.get(), header.get(), temporary.path().c_str());
        error != MSPACK_ERR_OK) {
        return fail(source + ": " + describe(error));
    }
    // A cut-off compressed file expands without complaint into a shorter
    // file; the header tells the true length.
    struct stat written {};
    if (::stat(temporary.path().c_str(), &written) != 0) return fail(target + ": " + std::strerror(errno));
    if (written.st_size != header.get()->length) {
        return fail(source + ": arquivo comprimido incompleto (" + std::to_string(written.st_size) + " de " +
                    std::to_string(header.get()->length) + " bytes)");
    }
    if (::chmod(temporary.path().c_str(), creationMode(looksLikeProgram(temporary.path()))) != 0) {
        return fail(target + ": " + std::strerror(errno));
    }
    // The expanded bytes reach the disk before the name points at them, and
    // the name before the updater goes on.
    if (!syncPath(temporary.path(), O_RDONLY)) return fail(target + ": " + std::strerror(errno));
    if (::rename(temporary.path().c_str(), target.c_str()) != 0) return fail(target + ": " + std::strerror(errno));
    temporary.keep();
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    if (!syncPath(folder, O_RDONLY | O_DIRECTORY)) return fail(folder + ": " + std::strerror(errno));
    return 0;
}
