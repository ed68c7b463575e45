#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include "platform/core/Log.h"
#include "platform/ui/UiLoader.h"

// How the settings screens use their interface files.
namespace SettingsInterface {

// Makes the table, the stepper and the settings cells classes the files can use.
void registerClasses();

// The look of the settings screens ("style/SettingsScreens.qss"), given to a screen's
// view and so to everything shown in it.
void applyStyle(QWidget* view);

// Every label under `root` shows its text through the localisation table.
void localizeLabels(QWidget* root);

// The last top-level object of class T in an interface file, loaded afresh and without
// a parent; the file's other objects are dropped. Null, with a log line, when there is
// none.
template <class T>
T* loadLastOfClass(const QString& file)
{
    const QList<QWidget*> objects = platform::UiLoader::loadStyles(file);
    T* chosen = nullptr;
    for (QWidget* object : objects) {
        if (auto* typed = qobject_cast<T*>(object))
            chosen = typed;
    }
    for (QWidget* object : objects) {
        if (object != chosen)
            delete object;
    }
    if (!chosen)
        platform::log(QStringLiteral("Interface file %1 has no %2")
                          .arg(file, QString::fromLatin1(T::staticMetaObject.className())));
    return chosen;
}

}  // namespace SettingsInterface
