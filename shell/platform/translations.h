#pragma once

class QCoreApplication;

namespace kap::platform {

// Loads Qt's own Russian translations (standard buttons, dialogs) from Qt's
// translations folder: "qt_ru", else "qtbase_ru". False when neither loads;
// the program then goes on with Qt's English texts.
bool InstallRussianTranslations(QCoreApplication& app);

}  // namespace kap::platform
