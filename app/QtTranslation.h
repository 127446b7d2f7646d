#pragma once
// Qt's own texts (standard buttons, the file dialog, context menus) in
// Chinese, as the rest of the tool. Where Qt's Chinese translation is not
// installed the program runs with Qt's English texts.

#include <QString>

class QCoreApplication;

// Loads qtbase_zh_CN from Qt's translations folder into the application;
// false, and nothing changed, when it is not there.
bool installQtTranslation(QCoreApplication& application);
// The same from another folder.
bool installQtTranslation(QCoreApplication& application, const QString& folder);
