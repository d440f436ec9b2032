#pragma once
// What the way back's plan tests say the update left: a few contents a file
// may hold, and the record of the changes they plan from.
#include <functional>

#include "planned_folder.hpp"
#include "record/record_fold.hpp"
#include "support/record_fixture.hpp"

namespace waybacktest {

// DadosCli.lpd: its original in the old layout, the update's file and what
// the store wrote into it since in the new one, a backup that is neither.
inline const Bytes kOriginal(375, 'o');
inline const Bytes kConverted(347, 'c');
inline const Bytes kChangedSince(2 * 347, 's');
inline const Bytes kOtherBackup(375, 'd');
inline const Bytes kProgramBefore = testsupport::bytesOf("programa 1.1.0");
inline const Bytes kProgramAfter = testsupport::bytesOf("programa 1.2.1");
inline const Bytes kStoreMade = testsupport::bytesOf("locadora");
inline const Bytes kSomething = testsupport::bytesOf("qualquer coisa");

// The record of one run of the update, as `fill` leaves it.
inline renovex::RecordedUpdate recordOf(const std::function<void(renovex::RecordedUpdate&)>& fill) {
    renovex::RecordedUpdate recorded;
    recorded.present = true;
    recorded.runs = 1;
    fill(recorded);
    return recorded;
}

inline void clientsConverted(renovex::RecordedUpdate& recorded) {
    renovex::RecordedConversion& conversion = recorded.conversions["DadosCli.lpd"];
    conversion.original = fingerprintOf(kOriginal);
    conversion.made = {fingerprintOf(kConverted)};
}

inline void programReplaced(renovex::RecordedUpdate& recorded) {
    recorded.setAside["Lumitape.exe"] = fingerprintOf(kProgramBefore);
    recorded.written["Lumitape.exe"] = fingerprintOf(kProgramAfter);
}

// DadosLoc.lpd, which the installation never had.
inline void storeFileFromNothing(renovex::RecordedUpdate& recorded) {
    renovex::RecordedConversion& conversion = recorded.conversions["DadosLoc.lpd"];
    conversion.absentBefore = true;
    conversion.original = fingerprintOf({});
    conversion.made = {fingerprintOf(kStoreMade)};
}

}  // namespace waybacktest
