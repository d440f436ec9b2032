// SalvaDataLivrosCx: the day of the update, as a date number (ddmmyyyy),
// into record 1 of the three position files of the cash book.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/guard.hpp"
#include "conversion/cls_atualiza.hpp"
#include "conversion/record_bytes.hpp"
#include "platform/codepage.hpp"
#include "platform/failure.hpp"

namespace renovex {

namespace {
constexpr std::size_t kDateNumberOffset = 0;  // 4-byte signed integer
constexpr std::size_t kZeroOffset = 4;        // 2-byte number, always 0

std::string zeroPadded(int value, std::size_t digits) {
    std::string text = std::to_string(value < 0 ? -value : value);
    if (text.size() < digits) text.insert(0, digits - text.size(), '0');
    return text;
}

std::int32_t dateNumber(const platform::CalendarDate& date) {
    return date.day * 1000000 + date.month * 10000 + date.year;
}

bool allDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}
}  // namespace

std::string ClsAtualiza::limpaData(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    std::string cleaned = text.substr(first, text.find_last_not_of(' ') - first + 1);
    for (char& c : cleaned) {
        if (c < '0' || c > '9') c = '/';
    }
    return cleaned;
}

std::int32_t ClsAtualiza::converteData(std::string text, const platform::CalendarDate& today) {
    // The code page's characters, one byte each, as the cleaning counts them.
    text = limpaData(platform::utf8ToCp1252(text));
    std::optional<std::int32_t> readBack;
    try {
        const platform::CalendarDate date = platform_.clock.parseDate(text);
        const std::string separator = platform_.clock.dateSeparator();
        const std::string formatted =
            zeroPadded(date.day, 2) + separator + zeroPadded(date.month, 2) + separator + zeroPadded(date.year, 4);
        if (formatted.size() >= 10) {
            const std::string digits = formatted.substr(0, 2) + formatted.substr(3, 2) + formatted.substr(6, 4);
            if (allDigits(digits)) readBack = std::stoi(digits);
        }
    } catch (const platform::Failure&) {
        // A text that is no date under the regional settings: answered below.
    }
    // The stamp must be the day of the update: a text that cannot be read
    // back, or reads back as another day, gives way to the clock's date.
    if (!readBack || *readBack != dateNumber(today)) return dateNumber(today);
    return *readBack;
}

void ClsAtualiza::stampDate(std::size_t index) {
    auto& dateRecord = dateRecords_.at(index);
    const platform::CalendarDate today = platform_.clock.today();
    const std::string shortDate = platform_.clock.formatShortDate(today);
    fields::writeInt32(dateRecord, kDateNumberOffset, converteData(shortDate, today));
    fields::writeInt16(dateRecord, kZeroOffset, 0);
}

void ClsAtualiza::salvaDataLivrosCx() {
    Guard guard(platform_.dialogs, errorDialog());
    const auto step = [&guard](const std::function<void()>& body) { return guard.proceed(body); };

    for (std::size_t index = 0; index < kCashPositionFiles.size(); ++index) {
        const std::string path = folder_.file(kCashPositionFiles[index]);
        std::unique_ptr<platform::RecordFile> file;
        // Abort: the handle closes as it goes out of scope.
        if (!step([&] { file = platform_.files.openRecordFile(path, kCashDateRecordLength); })) return;
        if (!step([&] { stampDate(index); })) return;
        if (!step([&] {
                if (!file) throw platform::Failure(platform::ErrorNumber::BadFileNameOrNumber);
                file->write(1, dateRecords_.at(index));
            })) {
            return;
        }
        if (!step([&] {
                if (file) {
                    // The stamp is on the disk before the run records it.
                    file->flush();
                    file->close();
                    file.reset();
                }
            })) {
            return;
        }
    }
}

}  // namespace renovex
