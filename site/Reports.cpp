/*
 * Turns a site into a report, either CSV or an HTML page. The CSV has a header line (name, bus,
 * each setting key, the learning count, each record key), then one line per panel. Its GBK text is
 * converted to UTF-8 with a byte order mark in front. The HTML page holds a style sheet, an
 * overview table of all panels, then one section per panel with its settings, its used learning
 * rows and its recorded fields. Site texts go through esc, which decodes the GBK and escapes it
 * for HTML before it enters the markup.
 */
#include "Reports.h"

#include <QStringList>

#include "CsvText.h"
#include "GbkCodec.h"
#include "SiteKeys.h"

namespace site {

namespace {

// Shown for an empty setting and for a list index outside its items.
const QString kNotPlanned = QStringLiteral("—");

QString qt(const std::string& gbk) { return Gbk::toQString(gbk); }

QString esc(const std::string& gbk) { return htmlEscaped(qt(gbk)); }

// Reads the setting through the member pointer and formats it by the key's form; an empty text
// counts as not planned.
QString settingShown(const keys::SettingKey& k, const panel::PanelSettings& settings) {
    const std::string text = keys::settingText(k.form, settings.*k.member);
    return text.empty() ? kNotPlanned : esc(text);
}

// Index -1 (no selection), or any index past the list, shows the dash.
QString listItem(const QStringList& items, int index) {
    return index >= 0 && index < items.size() ? items[index] : kNotPlanned;
}

// A row is listed when it holds data or a trigger key other than 禁用.
bool rowInUse(const panel::LearningRow& row) { return !row.data.empty() || row.keyIndex > 0; }

// The text must already be escaped by the caller; the tag is put in as it stands.
QString cell(const QString& text, const char* tag = "td") {
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), text);
}

// The print rules keep a panel section and each table row on one page, and repeat table heads on
// each page.
const char kStyle[] = R"(
body { font-family: "Microsoft YaHei", "WenQuanYi Micro Hei", sans-serif; font-size: 10.5pt; margin: 1.5em; color: #000; }
h1 { font-size: 16pt; margin: 0 0 0.2em; }
h2 { font-size: 12pt; margin: 1em 0 0.3em; }
p.meta { margin: 0 0 1em; }
table { border-collapse: collapse; margin: 0.3em 0 0.6em; }
th, td { border: 1px solid #888; padding: 2px 6px; text-align: left; vertical-align: top; }
th { background: #eee; font-weight: normal; }
td.data { font-family: monospace; word-break: break-all; }
section.panel { break-inside: avoid; page-break-inside: avoid; margin-bottom: 1.2em; }
@media print {
  body { margin: 0; font-size: 9pt; }
  thead { display: table-header-group; }
  tr { break-inside: avoid; page-break-inside: avoid; }
}
)";

// Panels are numbered from one in file order. The address and mode columns use the same formatting
// as the settings tables.
QString overview(const Site& site) {
    QString html = QStringLiteral(
        "<h2>总览</h2>\n<table>\n<thead><tr><th>#</th><th>名称</th><th>总线</th><th>地址</th>"
        "<th>按键模式</th><th>学习条数</th><th>写入时间</th><th>核对结果</th></tr></thead>\n"
        "<tbody>\n");
    const auto& address = keys::settingKey(&panel::PanelSettings::address);
    const auto& mode = keys::settingKey(&panel::PanelSettings::keyMode);
    for (std::size_t i = 0; i < site.panels.size(); ++i) {
        const PlannedPanel& p = site.panels[i];
        html += QStringLiteral("<tr>") + cell(QString::number(i + 1)) + cell(esc(p.name)) +
                cell(esc(p.bus)) + cell(settingShown(address, p.config.settings)) +
                cell(settingShown(mode, p.config.settings)) +
                cell(QString::number(learningRowCount(p.config))) +
                cell(esc(p.record[RecordField::WrittenAt])) +
                cell(esc(p.record[RecordField::CheckResult])) + QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</tbody>\n</table>\n");
}

// Two rows, key names over values, with the bus first and then the settings in settingKeys order.
QString settingsTable(const PlannedPanel& p) {
    QString head = cell(QStringLiteral("总线"), "th");
    QString body = cell(esc(p.bus));
    for (const keys::SettingKey& k : keys::settingKeys()) {
        head += cell(esc(k.key), "th");
        body += cell(settingShown(k, p.config.settings));
    }
    return QStringLiteral("<table><tr>%1</tr><tr>%2</tr></table>\n").arg(head, body);
}

QString rowsTable(const PlannedPanel& p) {
    // Item 0 of the key list is 禁用, so rowInUse's keyIndex > 0 means a real key. The action list
    // follows the 0..4 action numbering.
    const QStringList keyItems{"禁用", "按键1", "按键2", "按键3", "按键4"};
    const QStringList actionItems{"关", "开", "单击", "双击", "长按"};
    QString rows;
    int listed = 0;
    for (int r = 1; r <= panel::kRowCount; ++r) {
        const panel::LearningRow& row = p.config.rows[static_cast<std::size_t>(r - 1)];
        if (!rowInUse(row)) continue;
        ++listed;
        rows += QStringLiteral("<tr>") + cell(QString::number(r)) +
                cell(listItem(keyItems, row.keyIndex)) +
                cell(listItem(actionItems, row.actionIndex)) +
                QStringLiteral("<td class=\"data\">%1</td></tr>\n").arg(esc(row.data));
    }
    // A panel with no used rows gets one line instead of an empty table.
    if (listed == 0) return QStringLiteral("<p>学习区：没有数据</p>\n");
    return QStringLiteral(
               "<table>\n<thead><tr><th>行</th><th>按键</th><th>动作</th><th>数据</th></tr>"
               "</thead>\n<tbody>\n%1</tbody>\n</table>\n")
        .arg(rows);
}

QString recordTable(const PlannedPanel& p) {
    QString rows;
    for (const RecordKey& k : recordKeys()) {
        // Only fields with a value are listed, in recordKeys order; a panel with none gets 记录：无.
        if (p.record[k.field].empty()) continue;
        rows += QStringLiteral("<tr>") + cell(esc(k.key), "th") + cell(esc(p.record[k.field])) +
                QStringLiteral("</tr>\n");
    }
    if (rows.isEmpty()) return QStringLiteral("<p>记录：无</p>\n");
    return QStringLiteral("<table>\n%1</table>\n").arg(rows);
}

QString panelSectionHtml(std::size_t index, const PlannedPanel& p) {
    return QStringLiteral("<section class=\"panel\">\n<h2>面板 %1：%2</h2>\n")
               .arg(QString::number(index + 1), esc(p.name)) +
           settingsTable(p) + rowsTable(p) + recordTable(p) + QStringLiteral("</section>\n");
}

}  // namespace

// Replaces the five characters special in HTML text and quoted attributes, one character at a
// time; every other character, Chinese text included, is copied unchanged.
QString htmlEscaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '&':
                out += QStringLiteral("&amp;");
                break;
            case '<':
                out += QStringLiteral("&lt;");
                break;
            case '>':
                out += QStringLiteral("&gt;");
                break;
            case '"':
                out += QStringLiteral("&quot;");
                break;
            case '\'':
                out += QStringLiteral("&#39;");
                break;
            default:
                out += c;
        }
    }
    return out;
}

QByteArray reportCsv(const Site& site) {
    std::vector<std::string> header{keys::name(), keys::bus()};
    for (const keys::SettingKey& k : keys::settingKeys()) header.push_back(k.key);
    header.push_back(Gbk::fromUtf8("学习条数"));
    for (const RecordKey& k : recordKeys()) header.push_back(k.key);
    std::string csv = csvLine(header);
    for (const PlannedPanel& p : site.panels) {
        std::vector<std::string> cells{p.name, p.bus};
        for (const keys::SettingKey& k : keys::settingKeys())
            cells.push_back(keys::settingText(k.form, p.config.settings.*k.member));
        cells.push_back(std::to_string(learningRowCount(p.config)));
        for (const RecordKey& k : recordKeys()) cells.push_back(p.record[k.field]);
        csv += csvLine(cells);
    }
    // The CSV is built in GBK, decoded, and written as UTF-8 after the byte order mark that marks
    // the file as UTF-8.
    return QByteArray("\xEF\xBB\xBF") + Gbk::toQString(csv).toUtf8();
}

QByteArray reportHtml(const Site& site, const QString& date, const QString& version) {
    // The date and version are already QString, so they skip esc's GBK decode and are only
    // escaped. The style sheet goes in as Latin-1 with no escaping.
    QString html =
        QStringLiteral(
            "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<title>现场报告：%1</title>\n<style>%2</style>\n</head>\n<body>\n"
            "<h1>现场：%1</h1>\n"
            "<p class=\"meta\">报告日期：%3　工具版本：panel-config %4　面板数：%5</p>\n")
            // One arg() call: a text put in is never searched for markers again.
            .arg(esc(site.name), QString::fromLatin1(kStyle), htmlEscaped(date),
                 htmlEscaped(version), QString::number(site.panels.size()));
    html += overview(site);
    for (std::size_t i = 0; i < site.panels.size(); ++i)
        html += panelSectionHtml(i, site.panels[i]);
    html += QStringLiteral("</body>\n</html>\n");
    // Returned as UTF-8, matching the page's charset meta.
    return html.toUtf8();
}

// Any kind other than Csv gives the HTML page.
QByteArray report(const Site& site, ReportKind kind, const QString& date, const QString& version) {
    return kind == ReportKind::Csv ? reportCsv(site) : reportHtml(site, date, version);
}

}  // namespace site
