#pragma once
// What the tool has done with a planned panel and what the bus said, kept in
// the panel's section of the site file: one key per field, in the file's own
// style (Chinese key names, values in plain text such as
// "写入时间=2026-12-13 10:42:05"). A new field is one more enumerator and one
// more row of recordKeys(); the file, the page and the reports follow.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace site {

enum class RecordField {
    WrittenAt,        // 写入时间: when the table was last written into the panel
    ReadBackAt,       // 回读时间: when the panel was last read back
    ReadBackAddress,  // 回读地址: the address it read back with
    ReadBackMode,     // 回读模式: the key mode it read back with
    CheckResult,      // 核对结果: the last bus check's result (正常, 未应答, ...)
    CheckedAt,        // 核对时间: when that check ran
    CheckMode,        // 核对模式: the key mode the bus answered with
    CheckAddress,     // 核对地址: the address the bus answer named
    CommissionResult,  // 调试结果: how the last commissioning pass ended
    FailedStep,        // 失败步骤: the step where it stopped, failed or was refused
    CommissionedAt,    // 调试时间: when that pass ended
    WalkTicks,         // 按键测试: rows a walk test confirmed of the rows with data, "3/12"
    WalkRows,          // 确认行: those rows, "01 02 05"
    WalkedAt,          // 按键测试时间: when the walk's ticks were kept
    Count
};

inline constexpr std::size_t kRecordFieldCount = static_cast<std::size_t>(RecordField::Count);

struct RecordKey {
    RecordField field;
    std::string key;  // GBK
};

// Every field with its key, in the order the file and the reports hold them.
const std::vector<RecordKey>& recordKeys();

// The record's values: GBK texts, empty for nothing recorded.
struct Record {
    std::array<std::string, kRecordFieldCount> values;

    const std::string& operator[](RecordField field) const {
        return values[static_cast<std::size_t>(field)];
    }
    std::string& operator[](RecordField field) { return values[static_cast<std::size_t>(field)]; }
    bool operator==(const Record& other) const { return values == other.values; }
    bool operator!=(const Record& other) const { return !(*this == other); }
};

// Now, as a record writes a time: "2026-12-13 10:42:05" (local time).
std::string recordTimeNow();

}  // namespace site
