#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/core/Log.h"

// A weak reference to a panel's delegate: an object (a QObject) that adopts the
// protocol P. It reads as null once that object is gone, so a panel never reports to
// a delegate that no longer exists.
template <class P>
class MorvikWeakDelegate {
public:
    void set(P* delegate)
    {
        m_object = dynamic_cast<QObject*>(delegate);
        if (delegate && !m_object)
            platform::log(QStringLiteral("Delegate ignored: it is not a QObject, so its end cannot be seen"));
    }

    // Null when none was set or it has gone (or is being destroyed).
    P* get() const { return dynamic_cast<P*>(m_object.data()); }

private:
    QPointer<QObject> m_object;
};
