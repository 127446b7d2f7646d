#pragma once
// The as-built report of a site, as pure functions of the site value:
// - CSV for scripts and spreadsheets: UTF-8 with a byte-order mark, CR LF,
//   one line per panel with its plan and its record (CsvText.h's rules);
// - one self-contained HTML page for people, that prints well: the site,
//   the date and the tool's version, then per panel its name, bus, address,
//   mode, settings, learning rows as a table and its record. No external
//   file, font or script; every text from the site file is escaped.

#include <QByteArray>
#include <QString>

#include "Site.h"

namespace site {

enum class ReportKind { Html, Csv };

QByteArray reportCsv(const Site& site);

// date and version as the page shows them ("2026-12-13 10:42", "3.0.0").
QByteArray reportHtml(const Site& site, const QString& date, const QString& version);

// The report of the kind: HTML with the date and version, or CSV.
QByteArray report(const Site& site, ReportKind kind, const QString& date, const QString& version);

// The text with &, <, >, " and ' written as HTML character references.
QString htmlEscaped(const QString& text);

}  // namespace site
