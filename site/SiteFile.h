#pragma once
// The site file on disk: read whole, saved whole in one step, exactly as the
// configuration file is saved (replaceFile), so that a save cut short by a
// crash or a pulled stick leaves the old file or the new one.

#include <QString>

#include "Reports.h"
#include "SiteText.h"

namespace site {

// The site, or where and why the file cannot be used (also a file that does
// not exist or cannot be read). Never creates or changes the file.
SiteRead readSiteFile(const QString& path);

// False, with the file as it was, when it cannot be replaced (configFault()
// says why).
bool writeSiteFile(const QString& path, const Site& site);

// Writes the site's report into the file in one step, dated now; the reason
// when it cannot be written, empty when it was.
QString writeReportFile(const QString& path, const Site& site, ReportKind kind,
                        const QString& version);

}  // namespace site
