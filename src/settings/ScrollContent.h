#pragma once

#include <QSize>

class QScrollArea;
class QWidget;

// A scroll view as the settings screens use it: a QScrollArea whose widget is a plain
// container, the "content", sized by the screen (it does not follow the view).
namespace ScrollContent {

// The container, made when the scroll area has none.
QWidget* container(QScrollArea* scrollView);
QSize size(QScrollArea* scrollView);
void setSize(QScrollArea* scrollView, const QSize& size);
// Adds a view to the content at the place it has.
void addView(QScrollArea* scrollView, QWidget* view);

}  // namespace ScrollContent
