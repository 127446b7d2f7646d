/*
 * Installs Qt's qtbase_zh_CN translation, by default from the folder QLibraryInfo reports.
 */
#include "QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool installQtTranslation(QCoreApplication& application) {
    return installQtTranslation(application, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

bool installQtTranslation(QCoreApplication& application, const QString& folder) {
    // Parented to the application so it lives as long as it; a failed load or install deletes it
    // at once.
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}
