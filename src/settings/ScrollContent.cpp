/*
 * Keeps a plain container widget inside a QScrollArea. Every function goes through container(), so
 * merely asking for the size creates the widget if the area has none.
 */
#include "settings/ScrollContent.h"

#include <QScrollArea>
#include <QWidget>

namespace ScrollContent {

QWidget* container(QScrollArea* scrollView)
{
    if (!scrollView->widget()) {
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("scrollContent"));
        scrollView->setWidget(content);
    }
    return scrollView->widget();
}

QSize size(QScrollArea* scrollView)
{
    return container(scrollView)->size();
}

void setSize(QScrollArea* scrollView, const QSize& size)
{
    container(scrollView)->resize(size);
}

void addView(QScrollArea* scrollView, QWidget* view)
{
    view->setParent(container(scrollView));
    // Qt leaves a child added to a visible parent hidden until shown.
    view->show();
}

}  // namespace ScrollContent
