#pragma once

#include <QString>
#include <QWidget>

// An outlet that a panel's style does not have: owners set texts, titles and progress
// on every outlet whatever the style, so they get a hidden child of the panel that
// takes the setting and shows nowhere. Made on first use, one per outlet name.
template <class T>
T* outletOrStandIn(T* outlet, const QWidget* owner, const char* name)
{
    if (outlet)
        return outlet;
    auto* panel = const_cast<QWidget*>(owner);
    const QString standInName = QStringLiteral("standIn_%1").arg(QLatin1String(name));
    if (T* standIn = panel->findChild<T*>(standInName, Qt::FindDirectChildrenOnly))
        return standIn;
    auto* standIn = new T(panel);
    standIn->setObjectName(standInName);
    standIn->hide();
    return standIn;
}
