#pragma once
#include <string>

#include "platform/dialogs.hpp"

namespace renovex {

// Find-and-replace over texts of fixed fields, and TiraNulos built on it.
class TextCleaner {
public:
    explicit TextCleaner(platform::Dialogs& dialogs) : dialogs_(dialogs) {}

    // The text with every NUL turned into a space; same length.
    std::string tiraNulos(const std::string& text);
    // The text with each occurrence of `find` replaced; the search goes on
    // one character after where an occurrence began. A failure (search
    // positions are 16-bit) shows an OK box titled "Error" and gives "".
    std::string substituiTexto(const std::string& text, const std::string& find, const std::string& replacement);

private:
    platform::Dialogs& dialogs_;
};

}  // namespace renovex
