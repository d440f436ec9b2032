/*
 * Supplies what converteArquivo needs to run a pass without a real installation, and keeps the
 * labels and status values in order of arrival. PassFixture wires its own members together into
 * the services, and its constructor then creates the folder and two empty memo files for the
 * passes to use.
 */
#pragma once
// A pass run on the scripted platform, with the progress values recorded
// exactly as handed over.
#include <string>
#include <vector>

#include "common/progress_report.hpp"
#include "conversion/conversion_pass.hpp"
#include "support/scripted_platform.hpp"

namespace testsupport {

class RecordingProgress : public renovex::ProgressReport {
public:
    void setLabel(const std::string& text) override { labels.push_back(text); }
    void updtStatus(float status) override { statuses.push_back(status); }
    std::vector<std::string> labels;
    std::vector<float> statuses;
};

struct PassFixture {
    inline static const std::string kFolder = "C:\\Loja";
    inline static const renovex::InstallationFolder kInstallation{kFolder};

    // The order of these members is a rule: those below take the platform from scripted, and
    // services takes all four in between, so it has to follow them.
    ScriptedPlatform scripted;
    RecordingProgress progress;
    renovex::TextCleaner cleaner{scripted.platform().dialogs};
    renovex::MemoStore memos{scripted.platform().files, scripted.platform().dialogs, kInstallation};
    renovex::RunRecord record{scripted.platform()};
    renovex::PassServices services{scripted.platform(), progress, cleaner, memos, record};
    // Handed to each run, so passes run one after another on one fixture share it.
    renovex::PassBuffers buffers;

    PassFixture() {
        scripted.makeFolder(kFolder);
        scripted.writeFile(kFolder + "\\RegMemos.lpd", {});
        scripted.writeFile(kFolder + "\\Memos.lpd", {});
    }

    void run(const renovex::PassDefinition& pass) { renovex::converteArquivo(services, kInstallation, pass, buffers); }
    std::string path(const std::string& name) const { return kFolder + "\\" + name; }
};

}  // namespace testsupport
