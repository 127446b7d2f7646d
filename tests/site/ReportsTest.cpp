// The as-built report, pure: CSV cells a spreadsheet shows as text, the CSV's
// lines, and an HTML page that escapes every text from the site file and
// needs nothing outside itself.

#include <gtest/gtest.h>

#include <QString>

#include "CsvText.h"
#include "Reports.h"
#include "SiteTestText.h"

namespace {

// text is the cell's content and cell is what csvCell is expected to write for it.
struct CellCase {
    const char* text;
    const char* cell;
};

class CsvCells : public testing::TestWithParam<CellCase> {};

TEST_P(CsvCells, AreWrittenSoThatTheyReadAsText) {
    EXPECT_EQ(site::csvCell(GetParam().text), GetParam().cell);
}

// A cell that holds a comma, a quote or a line break is wrapped in quotes, and inner quotes are
// doubled. A cell that starts with =, +, - or @, or with a tab, gets a leading apostrophe. Both
// rules can apply: "=A1,B1" first gains the apostrophe and is then quoted. A minus sign inside the
// text, as in 3-302, changes nothing.
INSTANTIATE_TEST_SUITE_P(Table, CsvCells,
                         testing::Values(CellCase{"plain", "plain"}, CellCase{"", ""},
                                         CellCase{"a,b", "\"a,b\""},
                                         CellCase{"say \"hi\"", "\"say \"\"hi\"\"\""},
                                         CellCase{"two\r\nlines", "\"two\r\nlines\""},
                                         CellCase{"=1+2", "'=1+2"}, CellCase{"+49", "'+49"},
                                         CellCase{"-3", "'-3"}, CellCase{"@SUM(A1)", "'@SUM(A1)"},
                                         CellCase{"\tx", "'\tx"}, CellCase{"=A1,B1", "\"'=A1,B1\""},
                                         CellCase{"3-302", "3-302"}));

// Each text is chosen to test one kind of escaping: markup in the panel name, & and angle brackets
// in the site name, a formula in the bus name, and markup in a row's data. Only rows 0 and 6 are
// used.
site::Site reportSite() {
    site::Site s;
    s.name = gbk("一号楼 & <二期>");
    site::PlannedPanel p;
    p.name = "<script>alert(1)</script>";
    p.bus = gbk("=HYPERLINK(\"x\")");
    p.config.settings.address = 0x05;
    p.config.settings.keyMode = 3;
    for (auto& row : p.config.rows) row = {0, 0, ""};
    p.config.rows[0] = {1, 2, "FD0102"};
    p.config.rows[6] = {2, 3, "<b>"};
    p.record[site::RecordField::CheckResult] = gbk("正常");
    p.record[site::RecordField::CheckedAt] = "2026-12-13 10:42:05";
    s.panels = {p};
    return s;
}

TEST(Reports, CsvHasAByteOrderMarkAndOneLinePerPanel) {
    // The CSV starts with the UTF-8 byte order mark, followed by one header line and one line per
    // panel.
    const QByteArray csv = site::reportCsv(reportSite());
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    // In the CSV, markup passes through unchanged and only the formula-like bus is quoted with its
    // apostrophe. Mode 3 prints as 固定AB码, unset settings are left empty, and 学习条数 counts the two
    // used rows.
    EXPECT_EQ(
        csv.mid(3).toStdString(),
        "名称,总线,地址,按键模式,按键数,波特率,多数据间隔,双击常数,学习条数,写入时间,回读时间,"
        "回读地址,回读模式,核对结果,核对时间,核对模式,核对地址,调试结果,失败步骤,调试时间,"
        "按键测试,确认行,按键测试时间\r\n"
        "<script>alert(1)</script>,\"'=HYPERLINK(\"\"x\"\")\",05,固定AB码,,,,,2,,,,,正常,"
        "2026-12-13 10:42:05,,,,,,,,\r\n");
}

TEST(Reports, HtmlShowsEveryTextAsTextAndNeedsNothingElse) {
    const QString html =
        QString::fromUtf8(site::reportHtml(reportSite(), "2026-12-13 10:42", "3.0.0"));
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(html.contains("<meta charset=\"utf-8\">"));
    EXPECT_TRUE(html.contains("&lt;script&gt;alert(1)&lt;/script&gt;"));
    // The raw script tag must be absent everywhere, not only in escaped form.
    EXPECT_FALSE(html.contains("<script"));
    EXPECT_TRUE(html.contains("一号楼 &amp; &lt;二期&gt;"));
    EXPECT_TRUE(html.contains("=HYPERLINK(&quot;x&quot;)"));
    EXPECT_TRUE(html.contains("<td class=\"data\">&lt;b&gt;</td>"));
    EXPECT_FALSE(html.contains("<b>"));
    EXPECT_TRUE(html.contains("2026-12-13 10:42"));
    EXPECT_TRUE(html.contains("panel-config 3.0.0"));
    EXPECT_TRUE(html.contains("@media print"));
    // Self-contained: nothing is fetched from anywhere.
    for (const char* outside : {"src=", "href=", "url(", "@import", "<link", "http"}) {
        EXPECT_FALSE(html.contains(QLatin1String(outside))) << outside;
    }
    // The two used rows and no other.
    EXPECT_EQ(html.count("<td class=\"data\">"), 2);
}

// Names holding %1 or %5 must come out unchanged. A text used as a format string, or passed
// through placeholder substitution such as QString::arg, would have its markers replaced.
TEST(Reports, ATextIsNeverReadForPlaceholders) {
    site::Site s = reportSite();
    s.name = "%1 %2 %5";
    s.panels[0].name = "%1";
    const QString html = QString::fromUtf8(site::reportHtml(s, "D", "V"));
    EXPECT_TRUE(html.contains(QStringLiteral("<h1>现场：%1 %2 %5</h1>")));
    EXPECT_TRUE(html.contains(QStringLiteral("面板 1：%1</h2>")));
}

}  // namespace
