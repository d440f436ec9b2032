#pragma once
// Byte-level fixtures for the record converter tests: records built from the
// layouts with little-endian helpers of their own, a memo store on the
// scripted platform's temporary drive, and a table-driven check of where each
// old field lands in the new record.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "conversion/memo_store.hpp"
#include "conversion/record_converter.hpp"
#include "conversion/text_cleaning.hpp"
#include "platform/codepage.hpp"
#include "support/scripted_platform.hpp"

namespace convtest {

using Bytes = std::vector<std::uint8_t>;
namespace fields = renovex::fields;

// What a new record holds where no conversion wrote: the previous record's
// leftovers, made recognisable.
constexpr std::uint8_t kLeftover = 0xEE;

inline void putInt16(Bytes& record, std::size_t offset, std::int32_t value) {
    auto bits = static_cast<std::uint16_t>(value);
    record.at(offset) = static_cast<std::uint8_t>(bits & 0xFF);
    record.at(offset + 1) = static_cast<std::uint8_t>(bits >> 8);
}

inline void putInt32(Bytes& record, std::size_t offset, std::int64_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) record.at(offset + i) = static_cast<std::uint8_t>(bits >> (8 * i));
}

inline std::int32_t getInt16(const Bytes& record, std::size_t offset) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(record.at(offset) | (record.at(offset + 1) << 8)));
}

inline std::int32_t getInt32(const Bytes& record, std::size_t offset) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(record.at(offset + i)) << (8 * i);
    return static_cast<std::int32_t>(bits);
}

// A text of the source (UTF-8) in the code page of the data files.
inline std::string cp(const std::string& utf8) { return platform::utf8ToCp1252(utf8); }

// Puts the bytes of text at offset (no padding).
inline void putText(Bytes& record, std::size_t offset, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) record.at(offset + i) = static_cast<std::uint8_t>(text[i]);
}

inline std::string getText(const Bytes& record, std::size_t offset, std::size_t width) {
    return std::string(reinterpret_cast<const char*>(record.data() + offset), width);
}

inline Bytes slice(const Bytes& record, std::size_t offset, std::size_t width) {
    return Bytes(record.begin() + static_cast<std::ptrdiff_t>(offset),
                 record.begin() + static_cast<std::ptrdiff_t>(offset + width));
}

// An old record whose every byte is told apart by its offset, with NULs and
// Windows-1252 letters among them (every 7th byte is NUL).
inline Bytes patternRecord(std::size_t length) {
    Bytes record(length);
    for (std::size_t i = 0; i < length; ++i) {
        record[i] = i % 7 == 3 ? 0 : static_cast<std::uint8_t>(0x41 + (i * 29) % 0xB0);
        if (record[i] == kLeftover) record[i] = 0xE9;  // é
    }
    return record;
}

// One old field and where the conversion puts it.
enum class Move { Copied, Cleaned };
struct FieldMove {
    std::size_t oldOffset;
    std::size_t oldWidth;
    std::size_t newOffset;
    std::size_t newWidth;  // wider than oldWidth: filled with spaces
    Move how = Move::Copied;
};

// A new field that gets a fixed content.
struct FixedField {
    std::size_t newOffset;
    Bytes content;
};

// Checks each moved and fixed field, and that every other byte of the new
// record kept its leftover value (nothing written where the layout has no field).
inline void expectLayout(const Bytes& oldRecord, const Bytes& newRecord, const std::vector<FieldMove>& moves,
                         const std::vector<FixedField>& fixed) {
    std::vector<bool> covered(newRecord.size(), false);
    for (const FieldMove& m : moves) {
        Bytes expected = slice(oldRecord, m.oldOffset, m.oldWidth);
        if (m.how == Move::Cleaned) {
            for (auto& b : expected) {
                if (b == 0) b = ' ';
            }
        }
        expected.resize(m.newWidth, ' ');
        EXPECT_EQ(slice(newRecord, m.newOffset, m.newWidth), expected)
            << "old offset " << m.oldOffset << " -> new offset " << m.newOffset;
        for (std::size_t i = 0; i < m.newWidth; ++i) covered.at(m.newOffset + i) = true;
    }
    for (const FixedField& f : fixed) {
        EXPECT_EQ(slice(newRecord, f.newOffset, f.content.size()), f.content) << "new offset " << f.newOffset;
        for (std::size_t i = 0; i < f.content.size(); ++i) covered.at(f.newOffset + i) = true;
    }
    for (std::size_t i = 0; i < newRecord.size(); ++i) {
        if (!covered[i]) {
            EXPECT_EQ(newRecord[i], kLeftover) << "new offset " << i << " was written";
        }
    }
}

inline Bytes int16Bytes(std::int32_t value) {
    Bytes b(2);
    putInt16(b, 0, value);
    return b;
}

inline Bytes int32Bytes(std::int64_t value) {
    Bytes b(4);
    putInt32(b, 0, value);
    return b;
}

inline std::string padded(std::string text, std::size_t width, char fill = ' ') {
    text.resize(width, fill);
    return text;
}

struct SavedMemo {
    std::int32_t start;
    std::int32_t length;
    std::string text;
    friend bool operator==(const SavedMemo&, const SavedMemo&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const SavedMemo& memo) {
    return out << "{" << memo.start << ", " << memo.length << ", \"" << memo.text << "\"}";
}

// A converter context on an installation folder whose memo store starts empty.
class ConverterTest : public ::testing::Test {
protected:
    static constexpr const char* kFolder = "C:\\Loja";
    inline static const renovex::InstallationFolder kInstallation{kFolder};

    ConverterTest() {
        scripted.makeFolder(kFolder);
        scripted.writeFile(std::string(kFolder) + "\\Memos.lpd", {});
        scripted.writeFile(std::string(kFolder) + "\\RegMemos.lpd", {});
    }

    // The memo store's records, each with its text.
    std::vector<SavedMemo> memos() const {
        Bytes texts = scripted.readFile(std::string(kFolder) + "\\Memos.lpd");
        Bytes index = scripted.readFile(std::string(kFolder) + "\\RegMemos.lpd");
        std::vector<SavedMemo> result;
        for (std::size_t at = 0; at + 8 <= index.size(); at += 8) {
            SavedMemo memo{getInt32(index, at), getInt32(index, at + 4), {}};
            auto from = static_cast<std::size_t>(memo.start - 1);
            memo.text = getText(texts, from, static_cast<std::size_t>(memo.length));
            result.push_back(memo);
        }
        return result;
    }

    // Saves texts as earlier passes would have.
    void saveEarlierMemos(const std::vector<std::string>& texts) {
        for (std::string text : texts) {
            std::int32_t number = 0;
            memoStore.salvaMemo(number, text);
        }
    }

    testsupport::ScriptedPlatform scripted;
    renovex::TextCleaner cleaner{scripted.platform().dialogs};
    renovex::MemoStore memoStore{scripted.platform().files, scripted.platform().dialogs, kInstallation};
    renovex::ConverterContext context{cleaner, memoStore, 0};
};

}  // namespace convtest
