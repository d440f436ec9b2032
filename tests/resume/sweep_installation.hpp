#pragma once
// The installation the sweeps update: a generated store with the store's own
// copies of the files the package replaces, which must be set aside, never lost.
#include <string>
#include <vector>

#include "sample/sample_installation.hpp"

namespace resumetest {

inline const std::vector<sample::SampleFile>& installation() {
    static const auto files = [] {
        auto made = sample::makeInstallation(20261213, 12);
        const std::string media = "midias da loja";
        const std::string config = "[Config]\r\nVersao=1.1.0\r\n";
        made.push_back({"DadosMid.lpd", sample::FileImage(media.begin(), media.end())});
        made.push_back({"Config.ini", sample::FileImage(config.begin(), config.end())});
        return made;
    }();
    return files;
}

}  // namespace resumetest
