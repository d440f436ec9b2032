// The run record: events with any values read back exactly as written, and
// any bytes at all read without harm, every line read being one its own
// writer would read back the same.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "record/record_events.hpp"
#include "record/run_record.hpp"
#include "event_source.hpp"
#include "fuzz_check.hpp"

using namespace renovex::record;
using fuzzing::require;

namespace {

void writtenEventsReadBack(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::vector<Event> events = fuzzing::eventsFrom(input, 32);
    std::string text;
    for (const Event& event : events) {
        const std::string line = format(event);
        require(line.find_first_of(std::string_view("\n\r\0", 3)) == std::string::npos,
                "a line holds a line end or NUL");
        require(parse(line) == event, "parse(format(event)) differs from the event");
        text += line + "\n";
    }
    const ParsedRecord parsed = parseRecord(text);
    require(parsed.events == events && parsed.rejectedLines == 0 && !parsed.tornTail,
            "a record of written events reads back different");
}

void anyBytesRead(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ParsedRecord parsed = parseRecord(text);
    for (const Event& event : parsed.events) require(parse(format(event)) == event, "a read event does not round-trip");
    // What a later run makes of it must not fail either.
    (void)renovex::foldEvents(parsed.events);
}

// Random bytes seldom carry a line's checksum: every line of the input is
// given its own, so the reader's words and values meet hostile text too.
void anyLineChecksummed(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string record;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        renovex::Crc32 crc;
        crc.add(std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
        char sum[12];
        std::snprintf(sum, sizeof sum, " [%08x]", static_cast<unsigned>(crc.value()));
        record.append(line).append(sum).append("\n");
        start = end + 1;
    }
    anyBytesRead(reinterpret_cast<const std::uint8_t*>(record.data()), record.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    writtenEventsReadBack(data, size);
    anyBytesRead(data, size);
    anyLineChecksummed(data, size);
    return 0;
}
