#pragma once
// A pipe for the terminal tests: the program writes its screen into one end
// (or reads its answers from it), the test reads or writes the other.
#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace posixtest {

class Pipe {
public:
    Pipe() {
        int ends[2];
        if (pipe(ends) != 0) throw std::runtime_error("pipe");
        read_ = ends[0];
        write_ = ends[1];
    }
    ~Pipe() {
        closeWrite();
        ::close(read_);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int readEnd() const { return read_; }
    int writeEnd() const { return write_; }
    void write(const std::string& text) {
        ASSERT_EQ(::write(write_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void closeWrite() {
        if (write_ >= 0) ::close(write_);
        write_ = -1;
    }
    // Everything written so far, once the writing end is closed.
    std::string drain() {
        closeWrite();
        std::string all;
        char chunk[4096];
        for (ssize_t got; (got = ::read(read_, chunk, sizeof chunk)) > 0;) all.append(chunk, static_cast<std::size_t>(got));
        return all;
    }

private:
    int read_ = -1;
    int write_ = -1;
};

}  // namespace posixtest
