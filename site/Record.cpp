/*
 * Holds the one table of record fields and their GBK key names, built once on first call, and
 * gives the time format the record uses.
 */
#include "Record.h"

#include <QDateTime>

#include "GbkCodec.h"

namespace site {

const std::vector<RecordKey>& recordKeys() {
    static const std::vector<RecordKey> keys = [] {
        const struct {
            RecordField field;
            const char* key;
        } rows[] = {
            {RecordField::WrittenAt, "写入时间"},       {RecordField::ReadBackAt, "回读时间"},
            {RecordField::ReadBackAddress, "回读地址"}, {RecordField::ReadBackMode, "回读模式"},
            {RecordField::CheckResult, "核对结果"},     {RecordField::CheckedAt, "核对时间"},
            {RecordField::CheckMode, "核对模式"},       {RecordField::CheckAddress, "核对地址"},
            {RecordField::CommissionResult, "调试结果"}, {RecordField::FailedStep, "失败步骤"},
            {RecordField::CommissionedAt, "调试时间"},   {RecordField::WalkTicks, "按键测试"},
            {RecordField::WalkRows, "确认行"},           {RecordField::WalkedAt, "按键测试时间"},
        };
        // Checks only the count: a table with more or fewer rows than RecordField has fields stops
        // the build.
        static_assert(std::size(rows) == kRecordFieldCount, "one key per field");
        std::vector<RecordKey> made;
        // The keys are written as UTF-8 literals and converted to GBK once, here.
        for (const auto& row : rows) made.push_back({row.field, Gbk::fromUtf8(row.key)});
        return made;
    }();
    return keys;
}

// Local time to the second, zero-padded, 24-hour clock, e.g. 2026-12-13 10:42:05.
std::string recordTimeNow() {
    return QDateTime::currentDateTime()
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        .toStdString();
}

}  // namespace site
