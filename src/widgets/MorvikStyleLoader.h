#pragma once

#include <QString>
#include <QWidget>

#include "platform/core/Log.h"
#include "platform/ui/UiLoader.h"

// Takes one style (the object at that index) of an interface file whose styles are
// views of class T, loaded afresh; the object comes without a parent.
class MorvikStyleLoader {
public:
    MorvikStyleLoader() = delete;

    // Null, with a log line, when the file has no T at that index.
    template <class T>
    static T* load(const char* file, int style)
    {
        platform::UiLoader::registerWidget<T>(QString::fromLatin1(T::staticMetaObject.className()));
        QWidget* loaded = platform::UiLoader::loadStyle(QString::fromLatin1(file), style);
        T* typed = qobject_cast<T*>(loaded);
        if (loaded && !typed) {
            platform::log(QStringLiteral("Interface file %1 has no %2 at style %3")
                              .arg(QString::fromLatin1(file), QString::fromLatin1(T::staticMetaObject.className()))
                              .arg(style));
            delete loaded;
        }
        return typed;
    }
};
