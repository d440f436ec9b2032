/*
 * Pairs the values a part sets outside the folder with the functions and texts that put them back.
 * The table is checked against kOutsideValues at build time, and putBackOf searches it by part
 * name at run time.
 */
#include "wayback/outside_values.hpp"

#include <array>
#include <stdexcept>

#include "install/user_options.hpp"

namespace renovex {

namespace {

constexpr std::array kPutBack = {
    ValuePutBack{&kPrintingOptionValues,
                 [](platform::Platform& platform, const std::string& name, const std::string& value) {
                     platform.settings.save(kOptionsApplication, kOptionsSection, name, value);
                 },
                 [](platform::Platform& platform, const std::string& name) {
                     platform.settings.remove(kOptionsApplication, kOptionsSection, name);
                 },
                 "Restaurando a opção ", "opção ", " removida", "a opção "},
};

// A part that sets values outside the folder and has no way back here
// does not build.
static_assert([] {
    for (const OutsideValues* values : kOutsideValues) {
        bool found = false;
        // Matched by address: an entry must point at the very object kOutsideValues lists, since
        // an equal copy would fail the build.
        for (const ValuePutBack& putBack : kPutBack) found = found || putBack.values == values;
        if (!found) return false;
    }
    return true;
}());

}  // namespace

const ValuePutBack& putBackOf(std::string_view part) {
    for (const ValuePutBack& putBack : kPutBack) {
        if (part == putBack.values->part->name) return putBack;
    }
    // A part with no entry in kPutBack ends here, so callers pass only parts that have one.
    throw std::invalid_argument("no way back for the values of part " + std::string(part));
}

}  // namespace renovex
